#pragma once
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// A sound in memory: interleaved float PCM (-1..1), mono or stereo, at 44.1 or 48 kHz. Immutable once
/// created, so sources share one clip through a shared pointer.
class AudioClip {
public:
    static constexpr int kSampleRates[] = {44100, 48000};

    /// A clip of `samples` (interleaved when stereo). Returns null with an error line naming the clip
    /// when the channel count, the rate or the sample count does not fit.
    static std::shared_ptr<const AudioClip> Create(std::string name, int channels, int sampleRate,
                                                   std::vector<float> samples);

    const std::string& name() const { return _name; }
    /// 1 (mono) or 2 (stereo).
    int channels() const { return _channels; }
    /// Frames per second (Hz).
    int sampleRate() const { return _sampleRate; }
    /// Samples per channel.
    std::size_t frames() const { return _samples.size() / static_cast<std::size_t>(_channels); }
    /// Seconds of sound at pitch 1.
    float length() const { return static_cast<float>(frames()) / static_cast<float>(_sampleRate); }
    std::span<const float> samples() const { return _samples; }

    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
        : _name(std::move(name)),
          _channels(channels),
          _sampleRate(sampleRate),
          _samples(std::move(samples)) {}

private:
    std::string _name;
    int _channels;
    int _sampleRate;
    std::vector<float> _samples;
};

}  // namespace engine
