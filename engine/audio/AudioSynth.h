#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

enum class Waveform { Sine, Square, Triangle, Saw };

/// Attack-decay-sustain-release envelope. Times in seconds, `sustain` a level (0..1). The release ends
/// at the clip's end; what lies between the decay and the release holds the sustain level.
struct Adsr {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.05f;
};

/// Mono clips made from formulas: the stand-ins for recorded sounds (shots, clicks, coins, explosions)
/// until recordings exist. Every generator names its clip and is deterministic (noise takes a seed).
class AudioSynth {
public:
    static constexpr int kDefaultRate = 48000;

    /// A steady tone of `frequencyHz` with peak `amplitude`.
    static std::shared_ptr<const AudioClip> Tone(std::string name, float frequencyHz, float seconds,
                                                 float amplitude = 0.5f, Waveform wave = Waveform::Sine,
                                                 int sampleRate = kDefaultRate);
    /// A chirp whose frequency moves linearly from `startHz` to `endHz` (rising coins, falling zaps).
    static std::shared_ptr<const AudioClip> Sweep(std::string name, float startHz, float endHz, float seconds,
                                                  float amplitude = 0.5f, Waveform wave = Waveform::Sine,
                                                  int sampleRate = kDefaultRate);
    /// White noise scaled to peak `amplitude`; a `lowPassHz` above 0 darkens it (explosions, thuds).
    static std::shared_ptr<const AudioClip> NoiseBurst(std::string name, float seconds, float amplitude,
                                                       std::uint64_t seed, float lowPassHz = 0,
                                                       int sampleRate = kDefaultRate);
    /// The clip shaped by the envelope (a new clip; the source is unchanged). Empty name keeps the old one.
    static std::shared_ptr<const AudioClip> WithEnvelope(const AudioClip& clip, const Adsr& envelope,
                                                         std::string name = {});
    /// The clips summed sample by sample (length of the longest). All must share rate and channels;
    /// otherwise null with an error line.
    static std::shared_ptr<const AudioClip> Layer(
        std::string name, std::initializer_list<std::shared_ptr<const AudioClip>> clips);
    /// The clips one after another. Same rules as Layer.
    static std::shared_ptr<const AudioClip> Concat(
        std::string name, std::initializer_list<std::shared_ptr<const AudioClip>> clips);
};

}  // namespace engine
