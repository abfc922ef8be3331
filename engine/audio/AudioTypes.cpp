/*
 * Describes the source's settings to the type registry and registers two synthesized interface
 * sounds. Playback state such as voices and the pause flag is not described.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {

void AudioSource::Describe(Fields& f) {
    f.Field("clip", &AudioSource::clip);
    f.Field("volume", &AudioSource::volume).Range(0, 1);
    f.Field("pitch", &AudioSource::pitch).Range(0, 16);
    f.Field("loop", &AudioSource::loop);
    f.Field("mute", &AudioSource::mute);
    f.Field("playOnAwake", &AudioSource::playOnAwake);
    f.Field("spatialBlend", &AudioSource::spatialBlend).Range(0, 1);
}

// A clip name already in the library is left alone, so an earlier registration wins.
void RegisterAudioTypes(TypeRegistry& registry) {
    registry.Add<AudioSource>();
    // Generic interface sounds; the game registers its own names next to its types.
    if (!AudioClipLibrary::Has("ui/click"))
        AudioClipLibrary::Register("ui/click", [] {
            auto tone = AudioSynth::Tone("ui/click", 1800, 0.03f, 0.4f, Waveform::Square);
            // Of the 30 ms, 1 is attack, 10 decay and the last 15 release, leaving 4 at the
            // sustain level.
            return AudioSynth::WithEnvelope(*tone, {0.001f, 0.01f, 0.3f, 0.015f});
        });
    if (!AudioClipLibrary::Has("ui/beep"))
        AudioClipLibrary::Register("ui/beep", [] {
            auto tone = AudioSynth::Tone("ui/beep", 880, 0.15f, 0.5f);
            // Empty braces select the Adsr defaults, which hold the sustain from 0.055 to 0.1 s.
            return AudioSynth::WithEnvelope(*tone, {});
        });
}

}  // namespace engine
