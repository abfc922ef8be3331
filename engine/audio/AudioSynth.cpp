/*
 * Builds clips as arrays of float samples computed from formulas. Tone and Sweep share one
 * oscillator, NoiseBurst filters seeded random values, and all three produce a single channel.
 * WithEnvelope, Layer and Concat take finished clips and build new ones, so sounds are composed by
 * chaining calls. Layer and Concat return null when their parts do not match, so a result must be
 * checked before it is dereferenced.
 */
#include "engine/audio/AudioSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"

namespace engine {
namespace {

std::size_t FramesFor(float seconds, int sampleRate) {
    // Written as a negated comparison so that NaN gives no frames, just like zero and negative
    // lengths. Otherwise the length is rounded to the nearest frame: 0.03 s at 48000 is 1440.
    if (!(seconds > 0)) return 0;
    return static_cast<std::size_t>(std::lround(static_cast<double>(seconds) * sampleRate));
}

/// One period of the wave at phase 0..1.
float Wave(Waveform wave, double phase) {
    switch (wave) {
        case Waveform::Square:
            return phase < 0.5 ? 1.f : -1.f;
        case Waveform::Triangle:
            // Starts at -1, crosses 0 at phase 0.25, peaks at 1 at phase 0.5 and falls back.
            return static_cast<float>(1.0 - 4.0 * std::abs(phase - 0.5));
        case Waveform::Saw:
            return static_cast<float>(2.0 * phase - 1.0);
        case Waveform::Sine:
            break;
    }
    return static_cast<float>(std::sin(2.0 * std::numbers::pi * phase));
}

// Accumulates phase frame by frame instead of computing it from time times frequency. That keeps
// the wave continuous while the frequency moves; the direct product would bend the pitch of a
// sweep wrongly.
std::shared_ptr<const AudioClip> Oscillate(std::string name, float startHz, float endHz, float seconds,
                                           float amplitude, Waveform wave, int sampleRate) {
    const std::size_t frames = FramesFor(seconds, sampleRate);
    std::vector<float> samples(frames);
    double phase = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        samples[i] = amplitude * Wave(wave, phase);
        // Runs from 0 on the first frame to 1 on the last, so a sweep from 400 to 800 Hz passes
        // 600 halfway. A single frame would divide by zero, hence the 0.
        const double t = frames > 1 ? static_cast<double>(i) / static_cast<double>(frames - 1) : 0;
        const double hz = startHz + (endHz - startHz) * t;
        phase += hz / sampleRate;
        // Drops whole periods, which Wave needs for its 0..1 range; floor also brings a negative
        // phase back up.
        phase -= std::floor(phase);
    }
    return AudioClip::Create(std::move(name), 1, sampleRate, std::move(samples));
}

// Compares each part with the first one. A missing part, a mismatch or an empty list logs an error
// and gives false, so after true the callers may dereference the parts and take the format from
// the first.
bool SameFormat(const std::string& name, std::initializer_list<std::shared_ptr<const AudioClip>> clips) {
    const AudioClip* first = nullptr;
    for (auto& clip : clips) {
        if (!clip) {
            Debug::LogError("AudioSynth '" + name + "': a part is missing");
            return false;
        }
        if (first == nullptr) first = clip.get();
        if (clip->channels() != first->channels() || clip->sampleRate() != first->sampleRate()) {
            Debug::LogError("AudioSynth '" + name + "': '" + clip->name() +
                            "' differs in rate or channels from '" + first->name() + "'");
            return false;
        }
    }
    if (first == nullptr) Debug::LogError("AudioSynth '" + name + "': no parts");
    return first != nullptr;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioSynth::Tone(std::string name, float frequencyHz, float seconds,
                                                  float amplitude, Waveform wave, int sampleRate) {
    return Oscillate(std::move(name), frequencyHz, frequencyHz, seconds, amplitude, wave, sampleRate);
}

std::shared_ptr<const AudioClip> AudioSynth::Sweep(std::string name, float startHz, float endHz,
                                                   float seconds, float amplitude, Waveform wave,
                                                   int sampleRate) {
    return Oscillate(std::move(name), startHz, endHz, seconds, amplitude, wave, sampleRate);
}

std::shared_ptr<const AudioClip> AudioSynth::NoiseBurst(std::string name, float seconds, float amplitude,
                                                        std::uint64_t seed, float lowPassHz, int sampleRate) {
    const std::size_t frames = FramesFor(seconds, sampleRate);
    std::vector<float> samples(frames);
    Random random(seed);
    // Smoothing factor of a one-pole low-pass filter: the share of the distance to the new random
    // value covered per frame. A cutoff of 1000 Hz at 48000 gives about 0.12; a factor of 1 passes
    // the noise unfiltered.
    const float alpha =
        lowPassHz > 0
            ? 1.f - std::exp(-2.f * std::numbers::pi_v<float> * lowPassHz / static_cast<float>(sampleRate))
            : 1.f;
    float state = 0, peak = 0;
    for (auto& s : samples) {
        state += alpha * (random.Range(-1.f, 1.f) - state);
        s = state;
        peak = std::max(peak, std::abs(s));
    }
    // Filtering lowers the level by an amount known only afterwards, so scaling uses the measured
    // peak: 0.2 with amplitude 0.4 doubles every sample. The peak is 0 for an empty clip.
    if (peak > 0)
        for (auto& s : samples) s *= amplitude / peak;
    return AudioClip::Create(std::move(name), 1, sampleRate, std::move(samples));
}

std::shared_ptr<const AudioClip> AudioSynth::WithEnvelope(const AudioClip& clip, const Adsr& envelope,
                                                          std::string name) {
    const auto source = clip.samples();
    std::vector<float> samples(source.begin(), source.end());
    const std::size_t frames = clip.frames();
    const double rate = clip.sampleRate();
    const double total = static_cast<double>(frames) / rate;
    const double a = std::max(0.f, envelope.attack), d = std::max(0.f, envelope.decay),
                 r = std::max(0.f, envelope.release);
    const double sustain = std::clamp(envelope.sustain, 0.f, 1.f);
    for (std::size_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / rate;
        // The comparisons also guard the divisions, since a zero attack or decay never reaches its
        // branch. With attack 0.005, decay 0.05 and sustain 0.7, the gain at 0.03 s is 1 - 0.3 ×
        // 0.025 / 0.05 = 0.85.
        double gain = t < a ? t / a : t < a + d ? 1.0 - (1.0 - sustain) * (t - a) / d : sustain;
        // The release multiplies whatever gain applies, so a clip too short for its attack and
        // decay still fades out. With a release of 0.05 s and 0.01 s left, the factor is 0.2.
        if (r > 0 && total - t < r) gain *= (total - t) / r;
        for (int c = 0; c < clip.channels(); ++c)
            samples[f * static_cast<std::size_t>(clip.channels()) + static_cast<std::size_t>(c)] *=
                static_cast<float>(gain);
    }
    if (name.empty()) name = clip.name();
    return AudioClip::Create(std::move(name), clip.channels(), clip.sampleRate(), std::move(samples));
}

std::shared_ptr<const AudioClip> AudioSynth::Layer(
    std::string name, std::initializer_list<std::shared_ptr<const AudioClip>> clips) {
    if (!SameFormat(name, clips)) return nullptr;
    std::size_t longest = 0;
    // Sizes count samples of all channels; equal channel counts keep the interleaving aligned when
    // summing.
    for (auto& clip : clips) longest = std::max(longest, clip->samples().size());
    std::vector<float> samples(longest, 0.f);
    for (auto& clip : clips) {
        auto s = clip->samples();
        // The sum is neither scaled nor clamped here: two parts peaking together at 0.8 give 1.6.
        for (std::size_t i = 0; i < s.size(); ++i) samples[i] += s[i];
    }
    const auto& first = *clips.begin();
    return AudioClip::Create(std::move(name), first->channels(), first->sampleRate(), std::move(samples));
}

std::shared_ptr<const AudioClip> AudioSynth::Concat(
    std::string name, std::initializer_list<std::shared_ptr<const AudioClip>> clips) {
    if (!SameFormat(name, clips)) return nullptr;
    std::vector<float> samples;
    // Parts are joined without a crossfade, so a part should end near zero if the seam is not to
    // click.
    for (auto& clip : clips) samples.insert(samples.end(), clip->samples().begin(), clip->samples().end());
    const auto& first = *clips.begin();
    return AudioClip::Create(std::move(name), first->channels(), first->sampleRate(), std::move(samples));
}

}  // namespace engine
