/*
 * Checks how Assets finds, caches and refuses content files by name. Each test writes JSON into a
 * ContentFolder and then asks for it, either directly or through a World whose scene manager has
 * been given the Assets scene source. Results are cached between requests until Assets::Clear, so
 * the order of requests, edits and clears within a test matters.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/engine/serial/TestTypes.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using namespace serialtest;

TEST(Assets, ConfigAssetsLoadOnceAndAreSharedByEveryoneWhoNamesThem) {
    ContentFolder content;
    content.Write(
        "config/test/weapons.json",
        R"({"type": "TestConfig", "title": "Weapons", "speeds": [1, 2.5], "prefab": "prefab:test/part"})");
    content.Write("prefabs/test/part.json",
                  R"({"name": "Part", "components": [{"type": "Part", "level": 1}]})");
    content.Write("scenes/armed.json",
                  R"([{"name": "Gun", "components": [{"type": "Weapon", "config": "asset:test/weapons"}]}])");

    // The leading "config/" is optional: it is dropped from the stored path, and both spellings
    // lead to the same cached object.
    AssetRef<TestConfig> config = Assets::Get<TestConfig>("config/test/weapons");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->title, "Weapons");
    EXPECT_EQ(config->speeds, (std::vector<float>{1, 2.5f}));
    EXPECT_EQ(config.path(), "test/weapons");
    EXPECT_EQ(Assets::Get<TestConfig>("test/weapons").get(), config.get());

    World world;
    // Has to come before LoadScene, which finds its scenes through this source.
    Assets::InstallSceneSource(world);
    world.sceneManager().LoadScene("armed");
    // The scene's objects are looked up after a frame has run, not straight after the load
    // request.
    world.RunFrame(0.016f);
    auto* weapon = world.Find("Gun")->GetComponent<Weapon>();
    ASSERT_NE(weapon, nullptr);
    // Comparing addresses shows that the scene's "asset:" reference shares the object instead of
    // reading a second copy.
    EXPECT_EQ(weapon->config.get(), config.get());
    // A config asset may hold templates.
    auto* part = config->prefab.Instantiate<Part>(world);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->level, 1);

    // Changes are shared for the run; a new content root starts over.
    config->title = "Changed";
    EXPECT_EQ(Assets::Get<TestConfig>("test/weapons")->title, "Changed");
    // The file still says "Weapons", so reading it afresh loses the change made in memory.
    Assets::Clear();
    EXPECT_EQ(Assets::Get<TestConfig>("test/weapons")->title, "Weapons");
}

TEST(Assets, ConfigAssetProblemsGiveAnEmptyReferenceAndOneLogLine) {
    ContentFolder content;
    // One bad field is enough to refuse the whole asset; it is not handed out with a default in
    // place of the value.
    content.Write("config/other.json", R"({"type": "OtherConfig", "value": "high"})");
    content.Write("config/plain.json", R"({"type": "TestConfig"})");
    content.Write("config/untyped.json", R"({"title": "x"})");
    content.Write("config/alien.json", R"({"type": "Alien"})");
    content.Write("config/part.json", R"({"type": "Part"})");
    testsupport::LogCapture log;

    EXPECT_FALSE(Assets::Get<OtherConfig>("other"));
    // The repeated request fails again but adds no second log line, which is why five requests
    // give four lines below.
    EXPECT_FALSE(Assets::Get<OtherConfig>("other"));
    EXPECT_FALSE(Assets::Get<OtherConfig>("plain"));
    EXPECT_FALSE(Assets::Get<OtherConfig>("missing"));
    EXPECT_FALSE(Assets::Get<OtherConfig>("../other"));
    std::vector<std::string> lines;
    for (const auto& l : log.lines) lines.push_back(l.text);
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "config/other.json:/value: expected an integer, got the string \"high\"",
                  "config/plain.json:/type: holds a 'TestConfig', not a 'OtherConfig'",
                  "config/missing.json: not found", "../other: bad path: the path may not contain '..'"}));

    // LoadAsset hands its errors back in the result, so these are read from there and not from the
    // log.
    EXPECT_EQ(Assets::LoadAsset("untyped").errors.front().Text(),
              "config/untyped.json: a config asset needs a \"type\"");
    EXPECT_EQ(Assets::LoadAsset("alien").errors.front().Text(),
              "config/alien.json:/type: unknown config asset type 'Alien'");
    EXPECT_EQ(Assets::LoadAsset("part").errors.front().Text(),
              "config/part.json:/type: 'Part' is a component, not a config asset type");
    // Read without an expected type, an asset says what it is.
    const AssetLoad any = Assets::LoadAsset("plain");
    ASSERT_TRUE(any.ok());
    EXPECT_EQ(any.type, TypeRegistry::Global().Find<TestConfig>());
}

TEST(Assets, SceneNamesAreCheckedBeforeTheyReachTheFileSystem) {
    ContentFolder content;
    content.Write("scenes/levels/level_01.json", R"([{"name": "LevelRoot"}])");
    EXPECT_TRUE(Assets::SceneExists("levels/level_01"));
    EXPECT_FALSE(Assets::SceneExists("levels/level_02"));
    // The first name climbs out of the scenes folder and back in to a file that exists, so it is
    // the check on the name that refuses it, not a missing file. The others try an absolute path,
    // a doubled slash, a backslash and a space.
    for (const char* bad :
         {"../scenes/levels/level_01", "/etc/passwd", "levels//level_01", "levels\\level_01", "a b", ""})
        EXPECT_FALSE(Assets::SceneExists(bad)) << bad;

    World world;
    Assets::InstallSceneSource(world);
    testsupport::LogCapture log;
    // A bad name is refused by the call itself, and the valid load that follows is unaffected.
    EXPECT_FALSE(world.sceneManager().LoadScene("../secrets"));
    ASSERT_TRUE(world.sceneManager().LoadScene("levels/level_01"));
    world.RunFrame(0.016f);
    EXPECT_NE(world.Find("LevelRoot"), nullptr);
}
