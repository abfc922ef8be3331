#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {

class AudioMixer;

/// Plays clips on one channel. 2D only: the spatial blend is kept for content but not applied.
/// Settings are read by the mixer each time it renders, so changes take effect at once. A disabled
/// source (or one on an inactive object) is silent and stopped.
class AudioSource : public Component {
public:
    PRIMAL_COMPONENT(AudioSource);
    static void Describe(engine::Fields& f);

    static constexpr int kMaxOneShots = 8;

    AudioSource() = default;
    /// Copies the settings, not the playback.
    AudioSource(const AudioSource& other);

    /// The clip Play starts. Changing it does not affect a sound already playing.
    std::shared_ptr<const AudioClip> clip;
    /// Gain, 0..1 (clamped when mixing).
    float volume = 1.f;
    /// Playback speed and pitch: 2 plays twice as fast and an octave up. Clamped to 0..16 when mixing;
    /// 0 holds the sound silent where it is.
    float pitch = 1.f;
    bool loop = false;
    /// Silences the source while it keeps playing (the position advances).
    bool mute = false;
    /// Starts `clip` when the source becomes enabled.
    bool playOnAwake = false;
    /// 0 = 2D. Only 2D is mixed.
    float spatialBlend = 0.f;

    /// Starts `clip` from the beginning (restarts it when playing, ends a pause).
    void Play();
    /// Stops the clip and every one-shot.
    void Stop();
    /// Freezes the clip and the one-shots where they are.
    void Pause();
    void UnPause();
    /// Plays `clip` once over whatever plays, scaled by `volumeScale` and the source's volume and pitch.
    /// At most kMaxOneShots overlap; a new one replaces the oldest.
    void PlayOneShot(std::shared_ptr<const AudioClip> shot, float volumeScale = 1.f);

    /// Something of this source sounds (the clip or a one-shot) and it is not paused.
    bool isPlaying() const;
    bool isPaused() const { return _paused; }
    /// Seconds into the playing clip (0 when stopped).
    float time() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioMixer;

    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        /// Position in frames of the clip.
        double position = 0;
        /// Volume scale of a one-shot (1 for the clip).
        float gain = 1.f;
        bool active = false;
        std::uint32_t started = 0;
    };

    bool CanPlay(const char* what) const;

    Voice _main;
    std::array<Voice, kMaxOneShots> _oneShots{};
    std::uint32_t _starts = 0;
    bool _paused = false;
    AudioMixer* _mixer = nullptr;
};

}  // namespace engine
