/*
 * Follows an audio clip from content to sound: a generator is registered by name, a prefab in JSON
 * refers to it, and the instantiated source is mixed into a buffer. The object is then written
 * back to JSON to check that the clip keeps its name, and a prefab with a misspelt clip must fail
 * with an error that locates the field.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/World.h"
#include "engine/serial/Assets.h"
#include "engine/serial/ObjectWriter.h"
#include "engine/serial/TypeRegistry.h"

using namespace engine;

TEST(AudioContent, SourceFromJsonPlaysTheNamedClipAtItsVolume) {
    // The type and the clip name must both be registered before the prefab text that uses them is
    // loaded.
    RegisterAudioTypes(TypeRegistry::Global());
    int generated = 0;
    AudioClipLibrary::Register("test/ramp", [&generated] {
        ++generated;
        std::vector<float> samples(480);
        // A ramp makes each sample tell its own index, so a wrong start or step in the mix shows
        // up.
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.001f * static_cast<float>(i);
        return AudioClip::Create("ramp", 1, 48000, std::move(samples));
    });
    auto loaded = Assets::LoadPrefabText(R"({"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": "test/ramp", "volume": 0.5, "loop": true, "playOnAwake": true}]})",
                                         "prefabs/test/speaker.json");
    ASSERT_TRUE(loaded.ok()) << JoinErrors(loaded.errors);
    // These are static and shared by the whole process, so they are set here instead of relying on
    // what ran before.
    AudioListener::volume = 1;
    AudioListener::pause = false;
    World world;
    auto* source = loaded.value.Instantiate<AudioSource>(world);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->clip, nullptr);
    EXPECT_EQ(source->clip, AudioClipLibrary::Get("test/ramp"));
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    EXPECT_TRUE(source->loop);
    EXPECT_TRUE(source->isPlaying());

    // Two interleaved channels, prefilled with a value the mix cannot produce so unwritten samples
    // stand out. Frame 10 should read 0.5 × 0.010 = 0.005.
    std::vector<float> out(200 * 2, -9.f);
    world.GetSystem<AudioMixer>().Mix(out.data(), 200);
    for (std::size_t frame : {std::size_t(0), std::size_t(10), std::size_t(199)})
        EXPECT_NEAR(out[frame * 2], 0.5f * 0.001f * static_cast<float>(frame), 1e-6f) << frame;
    // The template and the copy share one clip: the generator ran once.
    EXPECT_EQ(generated, 1);
    // Written back, the clip is named as content names it.
    EXPECT_EQ(WriteObjectTree(source->gameObject()).json["components"][0]["clip"], "test/ramp");

    auto bad = Assets::LoadPrefabText(R"({"components": [{"type": "AudioSource", "clip": "test/rampp"}]})",
                                      "prefabs/test/bad.json");
    ASSERT_FALSE(bad.ok());
    const std::string error = bad.errors.front().Text();
    // A reverse search limited to position 0 is a starts-with test: file, then JSON path, then
    // message.
    EXPECT_EQ(error.rfind("prefabs/test/bad.json:/components/0/clip: unknown audio clip 'test/rampp'", 0), 0u)
        << error;
    EXPECT_NE(error.find("test/ramp"), std::string::npos);
    // The generator holds a reference to the local counter, so it must not run after this test
    // returns.
    AudioClipLibrary::Register("test/ramp", nullptr);
}
