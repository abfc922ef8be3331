/*
 * Checks the mixer by playing synthetic clips through sources in a real World and comparing the
 * samples that come out. A ramp clip ties each output value to a clip frame, so pitch, looping,
 * pausing and muting can be checked by arithmetic. Most tests pull interleaved stereo straight
 * from the mixer. Two run world frames instead, to check that playback follows real time and that
 * a device buffer is refilled. Listener volume and pause are static state shared by the whole
 * process, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

/// A mono ramp 0, 0.001, 0.002, ...: every output sample says which clip frame it came from.
std::shared_ptr<const AudioClip> Ramp(std::size_t frames, int rate = 48000) {
    // Where a test checks ramp samples, the clip has at most 900 frames. Its peak is then 0.899,
    // below full scale, and clamping can't hide a wrong value.
    std::vector<float> s(frames);
    for (std::size_t i = 0; i < frames; ++i) s[i] = 0.001f * static_cast<float>(i);
    return AudioClip::Create("ramp", 1, rate, std::move(s));
}

class AudioMixerTest : public ::testing::Test {
protected:
    // These statics outlive the world. Resetting them before and after each test keeps a changed
    // volume or pause from reaching the next one, even when an assertion ends a test early.
    void SetUp() override {
        AudioListener::volume = 1;
        AudioListener::pause = false;
    }
    void TearDown() override { SetUp(); }

    // The world owns the source through its game object, so the reference holds only until that
    // object is destroyed. The name "speaker" is also what the warning check further down looks
    // for.
    AudioSource& NewSource(std::shared_ptr<const AudioClip> clip) {
        auto& s = world.CreateGameObject("speaker").AddComponent<AudioSource>();
        s.clip = std::move(clip);
        return s;
    }
    std::vector<float> Mix(std::size_t frames) {
        // The -9 fill lies outside the output range, so a sample the mixer fails to write shows up
        // as a mismatch instead of passing for silence.
        std::vector<float> out(frames * 2, -9.f);
        mixer.Mix(out.data(), frames);
        return out;
    }

    World world;
    // Must be declared after world, because members are initialised in declaration order and this
    // reference comes out of it.
    AudioMixer& mixer = world.GetSystem<AudioMixer>();
};

}  // namespace

TEST_F(AudioMixerTest, PitchResamplesAndVolumeScalesTheKnownClip) {
    struct Case {
        float pitch, volume;
        float perFrame;  // expected output slope: sample f = perFrame * f
    };
    // The slope is 0.001 * pitch * volume, so pitch 2 at volume 0.5 gives 0.001 again. At pitch 2
    // the 400 output frames reach clip frame 798, which still lies inside the 900-frame clip.
    for (Case c : {Case{1, 1, 0.001f}, Case{2, 1, 0.002f}, Case{1, 0.5f, 0.0005f}, Case{0.5f, 1, 0.0005f},
                   Case{2, 0.5f, 0.001f}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " volume " << c.volume);
        AudioSource& source = NewSource(Ramp(900));
        source.pitch = c.pitch;
        source.volume = c.volume;
        source.Play();
        auto out = Mix(400);
        for (std::size_t f = 0; f < 400; ++f) {
            ASSERT_NEAR(out[2 * f], c.perFrame * static_cast<float>(f), 1e-5f) << "frame " << f;
            ASSERT_EQ(out[2 * f], out[2 * f + 1]) << "mono reaches both channels, frame " << f;
        }
        // The cases share one world and mixer. A source left playing would be summed into the next
        // case's output.
        source.Stop();
        EXPECT_FALSE(source.isPlaying());
    }
}

TEST_F(AudioMixerTest, ClipEndsOrLoopsAtItsLastFrame) {
    AudioSource& once = NewSource(Ramp(100));
    once.Play();
    // The clip's frame 99 is the last to sound, and output frames 100 to 149 must be exact zeros
    // rather than a held last sample.
    auto out = Mix(150);
    EXPECT_NEAR(out[2 * 99], 0.099f, 1e-6f);
    for (std::size_t f = 100; f < 150; ++f) ASSERT_EQ(out[2 * f], 0.f) << f;
    EXPECT_FALSE(once.isPlaying());

    once.loop = true;
    once.Play();
    // Playing again after the end starts from frame 0. Output frame 100 wraps to clip frame 0, and
    // frame 230 is 30 frames into the third pass, hence 0.030.
    out = Mix(250);
    EXPECT_NEAR(out[2 * 100], 0.f, 1e-6f);
    EXPECT_NEAR(out[2 * 230], 0.030f, 1e-6f);
    EXPECT_TRUE(once.isPlaying());
}

TEST_F(AudioMixerTest, StereoClipKeepsItsChannelsAndRateIsConverted) {
    // With the mixer at the clip's own rate no resampling takes place, so the output can be
    // compared exactly.
    ASSERT_TRUE(mixer.SetSampleRate(44100));
    auto stereo = AudioClip::Create("lr", 2, 44100, {0.25f, -0.5f, 0.25f, -0.5f, 0.25f, -0.5f});
    NewSource(stereo).Play();
    auto out = Mix(3);
    EXPECT_EQ(out, (std::vector<float>{0.25f, -0.5f, 0.25f, -0.5f, 0.25f, -0.5f}));

    // A 44.1 kHz clip of 441 frames (10 ms) lasts 480 frames at 48 kHz.
    ASSERT_TRUE(mixer.SetSampleRate(48000));
    AudioSource& converted = NewSource(Ramp(441, 44100));
    converted.Play();
    // Each output frame advances the clip by 44100 / 48000 = 0.91875 frames. After 479 frames it
    // stands near 440.1 of 441, and after 481 it is past the end. Frame 480 lands exactly on the
    // end, so the test steps over it and doesn't depend on rounding there.
    Mix(479);
    EXPECT_TRUE(converted.isPlaying());
    Mix(2);
    EXPECT_FALSE(converted.isPlaying());
}

TEST_F(AudioMixerTest, ListenerVolumeScalesAndPauseFreezesEverySource) {
    AudioSource& source = NewSource(Ramp(900));
    source.Play();
    AudioListener::volume = 0.5f;
    auto out = Mix(10);
    // Frame 9 holds 0.009, halved by the listener volume to 0.0045.
    EXPECT_NEAR(out[2 * 9], 0.0045f, 1e-6f);

    AudioListener::pause = true;
    out = Mix(200);
    for (float v : out) ASSERT_EQ(v, 0.f);
    EXPECT_NEAR(source.time(), 10.f / 48000, 1e-7f) << "paused playback does not advance";

    AudioListener::pause = false;
    AudioListener::volume = 3.f;  // clamped to 1
    // Frames 0 to 9 were played before the pause, so the next sample is 0.010. An unclamped volume
    // of 3 would give 0.030.
    out = Mix(1);
    EXPECT_NEAR(out[0], 0.010f, 1e-6f) << "resumes at frame 10";
}

TEST_F(AudioMixerTest, OneShotsLayerOverTheClipAndMuteKeepsTime) {
    AudioSource& source = NewSource(Ramp(900));
    source.volume = 0.5f;
    source.Play();
    source.PlayOneShot(Ramp(50), 2.f);
    auto out = Mix(60);
    // The source volume applies to the one-shot as well, on top of its own scale of 2: 0.020 from
    // the clip plus 0.040 from the one-shot makes 0.060.
    EXPECT_NEAR(out[2 * 40], 0.5f * 0.040f + 0.5f * 2.f * 0.040f, 1e-6f);
    EXPECT_NEAR(out[2 * 55], 0.5f * 0.055f, 1e-6f) << "the one-shot ended at its 50th frame";

    // Muting silences the output but lets the position run on: 60 frames mixed before and 40 while
    // muted put the next sample at frame 100.
    source.mute = true;
    out = Mix(40);
    for (float v : out) ASSERT_EQ(v, 0.f);
    source.mute = false;
    out = Mix(1);
    EXPECT_NEAR(out[0], 0.5f * 0.100f, 1e-6f) << "muted playback kept moving";

    // Unlike mute, Pause holds the position. The 100 frames mixed meanwhile are not skipped, and
    // playback resumes at frame 101.
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    Mix(100);
    source.UnPause();
    out = Mix(1);
    EXPECT_NEAR(out[0], 0.5f * 0.101f, 1e-6f);
}

TEST_F(AudioMixerTest, MixedSumIsClampedToFullScale) {
    auto loud = AudioClip::Create("loud", 1, 48000, std::vector<float>(10, 0.8f));
    // Two sources can share one clip, each with its own position. Their sum of 1.6 must come out
    // as exactly 1.
    NewSource(loud).Play();
    NewSource(loud).Play();
    auto out = Mix(5);
    for (float v : out) EXPECT_EQ(v, 1.f);
}

TEST_F(AudioMixerTest, FramesAdvancePlaybackByRealTimeAndDisablingStops) {
    AudioSource& source = NewSource(Ramp(4700));  // just under 0.1 s: six frames of 1/60 s
    source.Play();
    world.time.SetTimeScale(0);  // game pause does not pause sound
    // No device is attached, so RunFrame alone moves playback on. One frame of 1/60 s is 800 clip
    // frames: five reach 4000, and the sixth passes the end at 4700.
    for (int i = 0; i < 5; ++i) world.RunFrame(1.f / 60);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 5.f / 60, 1e-4f);
    world.RunFrame(1.f / 60);
    EXPECT_FALSE(source.isPlaying());

    source.loop = true;
    source.Play();
    EXPECT_EQ(mixer.sourceCount(), 1u);
    // Deactivating the object stops the source and takes it out of the mixer at once, with no
    // world frame in between. Looping rules out that the clip simply ran out.
    source.gameObject().SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(mixer.sourceCount(), 0u);
    testsupport::LogCapture log;
    // Play on an inactive object starts nothing and logs a warning that carries the object's name.
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "speaker"));

    source.playOnAwake = true;
    source.gameObject().SetActive(true);
    EXPECT_TRUE(source.isPlaying()) << "play on awake starts the clip when enabled";
    Destroy(source.gameObject());
    // Destruction takes effect during a world frame, so one has to run before the count is
    // checked.
    world.RunFrame(1.f / 60);
    EXPECT_EQ(mixer.sourceCount(), 0u);
}

TEST_F(AudioMixerTest, DeviceHandoffKeepsTheBufferFilledAndCountsUnderruns) {
    auto tone = AudioClip::Create("dc", 1, 48000, std::vector<float>(48000, 0.25f));
    NewSource(tone).Play();
    mixer.AttachDevice(1024);
    std::vector<float> device(600 * 2);
    // No world frame has run since AttachDevice, so attaching must itself fill the buffer. This
    // read leaves 424 of the 1024 frames.
    EXPECT_EQ(mixer.ReadForDevice(device.data(), 600), 600u);
    EXPECT_EQ(device[0], 0.25f);
    world.RunFrame(1.f / 60);  // refills to 1024
    EXPECT_EQ(mixer.ReadForDevice(device.data(), 600), 600u);
    // After the refill to 1024, the two reads ask for 1200 frames, so the second gets 424 and
    // counts as one underrun. The vector still held 0.25 from the read before, so the zero at
    // frame 424 shows that the missing part was overwritten.
    EXPECT_EQ(mixer.ReadForDevice(device.data(), 600), 424u);
    EXPECT_EQ(device[2 * 423], 0.25f);
    EXPECT_EQ(device[2 * 424], 0.f) << "missing audio is silence";
    EXPECT_EQ(mixer.underruns(), 1u);
    mixer.DetachDevice();
    EXPECT_EQ(mixer.ReadForDevice(device.data(), 600), 0u);
}

// Each bad clip breaks one rule: three channels, an unsupported rate, or nine samples that can't
// be split into stereo frames. Create returns null and logs one error for each.
TEST(AudioClip, RejectsFormatsItCannotPlay) {
    testsupport::LogCapture log;
    EXPECT_EQ(AudioClip::Create("three", 3, 48000, std::vector<float>(9)), nullptr);
    EXPECT_EQ(AudioClip::Create("slow", 1, 22050, std::vector<float>(9)), nullptr);
    EXPECT_EQ(AudioClip::Create("torn", 2, 48000, std::vector<float>(9)), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'torn'"));
    auto ok = AudioClip::Create("ok", 2, 44100, std::vector<float>(88200));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->frames(), 44100u);
    EXPECT_FLOAT_EQ(ok->length(), 1.f);
}
