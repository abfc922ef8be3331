/*
 * Holds the playback state of one source: a main voice for the clip, a fixed set of one-shot
 * voices and a pause flag shared by both. The methods here only set that state up or clear it; the
 * mixer reads it when it renders. Being registered with the mixer, shown by a non-null mixer
 * pointer, is the condition for starting a sound.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

// Voices, pause flag and mixer pointer keep their defaults, so a copy is silent and unregistered
// until its own OnEnable runs.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      mute(other.mute),
      playOnAwake(other.playOnAwake),
      spatialBlend(other.spatialBlend) {}

bool AudioSource::CanPlay(const char* what) const {
    if (_mixer != nullptr) return true;
    Debug::LogWarning(std::string("AudioSource on '") + gameObject().name + "': cannot " + what +
                      " while the source is disabled or its object is inactive");
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("play")) return;
    _paused = false;
    // Playing without a clip silences the main voice, but one-shots carry on.
    if (!clip) {
        _main = {};
        return;
    }
    _main.clip = clip;
    _main.position = 0;
    _main.gain = 1.f;
    _main.active = true;
}

void AudioSource::Stop() {
    _main.active = false;
    _main.clip.reset();
    for (auto& shot : _oneShots) {
        shot.active = false;
        shot.clip.reset();
    }
    _paused = false;
}

void AudioSource::Pause() {
    _paused = true;
}
void AudioSource::UnPause() {
    _paused = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> shot, float volumeScale) {
    if (!shot) {
        Debug::LogWarning("AudioSource on '" + gameObject().name + "': PlayOneShot without a clip");
        return;
    }
    if (!CanPlay("play a one-shot")) return;
    // A free slot, else the one started longest ago.
    Voice* slot = &_oneShots[0];
    for (auto& v : _oneShots) {
        if (!v.active) {
            slot = &v;
            break;
        }
        // Start numbers grow with each one-shot, so with all slots busy the smallest number marks
        // the oldest sound, which is cut off.
        if (v.started < slot->started) slot = &v;
    }
    slot->clip = std::move(shot);
    slot->position = 0;
    slot->gain = volumeScale;
    slot->active = true;
    slot->started = ++_starts;
}

bool AudioSource::isPlaying() const {
    if (_paused) return false;
    if (_main.active) return true;
    for (auto& v : _oneShots)
        if (v.active) return true;
    return false;
}

float AudioSource::time() const {
    if (!_main.active || !_main.clip) return 0;
    return static_cast<float>(_main.position / _main.clip->sampleRate());
}

void AudioSource::OnEnable() {
    _mixer = &world().GetSystem<AudioMixer>();
    // Registration comes before Play, because CanPlay refuses while the mixer pointer is null.
    _mixer->Add(*this);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    // The lookup may give null, and then there is no list to leave.
    if (AudioMixer* mixer = world().FindSystem<AudioMixer>()) mixer->Remove(*this);
    _mixer = nullptr;
}

}  // namespace engine
