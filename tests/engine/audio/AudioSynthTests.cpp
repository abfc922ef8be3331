/*
 * Checks generated clips by measuring their samples instead of comparing them with stored audio.
 * Counting upward zero crossings gives the frequency, the peak gives the amplitude, and the mean
 * step between samples shows how far noise was low-passed. Envelopes are applied to a constant
 * clip, so the output is the envelope curve itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSynth.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// A periodic tone crosses upward once per cycle. Pairs are compared within [from, to), so to must
// not exceed the span's size.
int UpwardCrossings(std::span<const float> s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0 && s[i] >= 0) ? 1 : 0;
    return n;
}

float Peak(std::span<const float> s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}

}  // namespace

TEST(AudioSynth, ToneHasItsFrequencyAmplitudeAndLength) {
    for (Waveform wave : {Waveform::Sine, Waveform::Square, Waveform::Triangle, Waveform::Saw}) {
        SCOPED_TRACE(static_cast<int>(wave));
        auto tone = AudioSynth::Tone("beep", 440, 0.5f, 0.3f, wave, 44100);
        ASSERT_NE(tone, nullptr);
        EXPECT_EQ(tone->name(), "beep");
        EXPECT_EQ(tone->frames(), 22050u);
        EXPECT_EQ(tone->sampleRate(), 44100);
        EXPECT_NEAR(Peak(tone->samples()), 0.3f, 0.01f);
        // 440 Hz for 0.5 s is 220 cycles. The tolerance of 1 covers a cycle cut off at either end,
        // such as a start at zero with no negative sample before it.
        EXPECT_NEAR(UpwardCrossings(tone->samples(), 0, tone->frames()), 220, 1);
    }
}

TEST(AudioSynth, SweepRisesFromStartToEndFrequency) {
    auto sweep = AudioSynth::Sweep("coin", 200, 2000, 1.f);
    const auto s = sweep->samples();
    // The first and last tenth run near 290 Hz and 1910 Hz on average.
    EXPECT_NEAR(UpwardCrossings(s, 0, 4800), 29, 2);
    // These 4800 samples last 0.1 s, so an average of 1910 Hz gives 191 crossings.
    EXPECT_NEAR(UpwardCrossings(s, 43200, 48000), 191, 2);
}

TEST(AudioSynth, NoiseIsSeededAndScaledToItsPeak) {
    auto a = AudioSynth::NoiseBurst("hit", 0.1f, 0.7f, 42);
    auto b = AudioSynth::NoiseBurst("hit", 0.1f, 0.7f, 42);
    auto c = AudioSynth::NoiseBurst("hit", 0.1f, 0.7f, 43);
    EXPECT_TRUE(std::ranges::equal(a->samples(), b->samples()));
    EXPECT_FALSE(std::ranges::equal(a->samples(), c->samples()));
    EXPECT_FLOAT_EQ(Peak(a->samples()), 0.7f);
    // Low-passed noise changes far less from one sample to the next.
    auto dark = AudioSynth::NoiseBurst("boom", 0.1f, 0.7f, 42, 200);
    auto meanStep = [](std::span<const float> s) {
        double sum = 0;
        for (std::size_t i = 1; i < s.size(); ++i) sum += std::abs(s[i] - s[i - 1]);
        return sum / double(s.size() - 1);
    };
    // Both clips share seed, length and peak, so the difference in step size comes from the
    // filter.
    EXPECT_LT(meanStep(dark->samples()) * 5, meanStep(a->samples()));
}

TEST(AudioSynth, EnvelopeShapesAttackSustainAndRelease) {
    auto flat = AudioClip::Create("flat", 1, 48000, std::vector<float>(48000, 1.f));
    // At 48 kHz the attack ends at sample 4800 and the decay at 9600. The 0.2 s release is counted
    // back from the clip's end, so it starts at 38400 and is halfway down, at 0.25, at 43200.
    auto shaped = AudioSynth::WithEnvelope(*flat, Adsr{0.1f, 0.1f, 0.5f, 0.2f}, "shaped");
    const auto s = shaped->samples();
    EXPECT_EQ(shaped->name(), "shaped");
    EXPECT_NEAR(s[0], 0.f, 1e-6f);
    EXPECT_NEAR(s[2400], 0.5f, 1e-3f) << "halfway up the attack";
    EXPECT_NEAR(s[4800], 1.f, 1e-3f) << "top of the attack";
    EXPECT_NEAR(s[9600], 0.5f, 1e-3f) << "decayed to sustain";
    EXPECT_NEAR(s[30000], 0.5f, 1e-3f);
    EXPECT_NEAR(s[43200], 0.25f, 1e-3f) << "halfway through the release";
    EXPECT_NEAR(s[47999], 0.f, 1e-3f);
    EXPECT_EQ(flat->samples()[4800], 1.f) << "the source clip is untouched";
}

TEST(AudioSynth, LayerAndConcatNeedOneFormat) {
    auto a = AudioSynth::Tone("a", 100, 0.1f, 0.2f);
    auto b = AudioSynth::Tone("b", 100, 0.05f, 0.2f);
    auto layered = AudioSynth::Layer("ab", {a, b});
    ASSERT_NE(layered, nullptr);
    EXPECT_EQ(layered->frames(), a->frames());
    // At sample 100 both tones sound in phase and add up to double. b lasts only 0.05 s, so sample
    // 3000 holds a alone.
    EXPECT_FLOAT_EQ(layered->samples()[100], 2 * a->samples()[100]);
    EXPECT_FLOAT_EQ(layered->samples()[3000], a->samples()[3000]);
    auto joined = AudioSynth::Concat("a+b", {a, b});
    EXPECT_EQ(joined->frames(), a->frames() + b->frames());

    testsupport::LogCapture log;
    auto other = AudioSynth::Tone("c", 100, 0.1f, 0.2f, Waveform::Sine, 44100);
    // Clips of different sample rates are refused rather than converted, and the error names the
    // one that doesn't match.
    EXPECT_EQ(AudioSynth::Layer("mixed", {a, other}), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'c'"));
}
