/*
 * Checks level and weapon order assets, both as authored and as written by the test into a
 * temporary content root. The asset system is process-wide state: its content root, its strict
 * flag and its loaded assets carry over between loads. A test with its own content therefore
 * creates a ContentRoot, writes the JSON, clears the loaded assets, sets strictness where it
 * matters and then loads. Failures are compared as complete error text, so path, wording and
 * number of errors are all fixed by the expectations.
 */
#include <gtest/gtest.h>

#include "engine/serial/Assets.h"
#include "src/progression/LevelConfig.h"
#include "src/progression/LevelContent.h"
#include "src/progression/RegisterProgressionTypes.h"
#include "src/progression/WeaponOrderConfig.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

using engine::Assets;

namespace {

// A content root of its own for the duration of a test.
class ContentRoot {
public:
    // The old root and strict flag are captured in the initialiser list, before the body changes
    // the root. The types are registered here so that the "type" field in the written JSON can be
    // resolved.
    ContentRoot() : _previous(Assets::ContentRoot()), _previousStrict(Assets::Strict()) {
        Progression::RegisterProgressionTypes(engine::TypeRegistry::Global());
        Assets::SetContentRoot(_dir.path());
    }
    // Members are destroyed after this body, so the asset system has left the temporary directory
    // before _dir goes away.
    ~ContentRoot() {
        Assets::SetStrict(_previousStrict);
        Assets::SetContentRoot(_previous);
    }
    // The directory starts without subfolders, so the parent path is created before each write.
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((_dir.path() / relative).parent_path());
        testsupport::WriteFile(_dir.path() / relative, text);
    }

private:
    testsupport::TempDir _dir;
    std::filesystem::path _previous;
    bool _previousStrict;
};

// Joins the errors into one string, so an equality check also catches an unexpected extra error.
std::string Errors(const engine::AssetLoad& load) {
    return engine::JoinErrors(load.errors);
}

}  // namespace

TEST(LevelConfig, TheAuthoredCatalogueHasTheFirstBlockAndTheBalloonLevel) {
    auto config = Assets::Get<Config::LevelConfig>("config/LevelConfig");
    ASSERT_TRUE(config);
    ASSERT_EQ(config->levelLists.size(), 7u);
    EXPECT_EQ(config->levels().front(), config->levelLists.front().levelSceneName);
    // Five numbered levels, the boss, the bonus: the names the panels show for the first two blocks.
    const char* shown[] = {"关卡 1", "关卡 2", "关卡 3", "关卡 4", "关卡 5", "BOSS", "BONUS"};
    // Scene lookup wraps at the seven entries: index i + 7 gives the scene of entry i.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(config->GetLevelNameClamped(i), shown[i]) << i;
        EXPECT_EQ(config->GetLevelSceneClamped(i + 7),
                  config->levelLists[static_cast<std::size_t>(i)].levelSceneName);
    }
    // Names do not wrap as scenes do. Index 7 opens the second block, whose numbering continues
    // after the five numbered levels of the first.
    EXPECT_EQ(config->GetLevelNameClamped(7), "关卡 6");
    EXPECT_FALSE(config->balloonLevel.levelSceneName.empty());

    auto content = Assets::Get<Config::LevelContent>("config/LevelContent");
    ASSERT_TRUE(content);
    // Same pointer, not merely equal data: the reference inside LevelContent resolves to the
    // instance that Get returned.
    EXPECT_EQ(content->_levelConfig.get(), config.get());
    ASSERT_EQ(content->levelContent.size(), 7u);
    // Addresses are compared, so the getter must return the stored element itself. Index 9 wraps
    // to 9 % 7 = 2, and -1 wraps backwards to the last entry, 6.
    EXPECT_EQ(content->GetLevelContent(9), &content->levelContent[2]);
    EXPECT_EQ(content->GetLevelContent(-1), &content->levelContent[6]);

    auto order = Assets::Get<Config::WeaponOrderConfig>("config/WeaponOrderConfig");
    ASSERT_TRUE(order);
    EXPECT_EQ(order->defaultWeaponOrder.size(), 11u);
    EXPECT_EQ(order->GetWeaponOrder().size(), 11u);
    // In the authored asset the active order equals the default one, so mapping changes nothing.
    for (int p = 0; p < 11; ++p) EXPECT_EQ(order->GetAbMappedWeaponIndex(p), p);
}

TEST(LevelConfig, AnEmptyCatalogueGivesNoSceneAndAnErrorLine) {
    // With no entries there is no length to wrap by, so index 3 must yield empty strings and a log
    // line.
    Config::LevelConfig empty;
    testsupport::LogCapture log;
    EXPECT_EQ(empty.GetLevelSceneClamped(3), "");
    EXPECT_EQ(empty.GetLevelNameClamped(3), "");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the level catalogue is empty"));
}

TEST(LevelConfig, EntriesMustNameExistingScenesUnlessMarkedAsComingLater) {
    // Level_A is the one scene in this root; Level_B stays missing throughout.
    ContentRoot root;
    root.Write("scenes/Level_A.json", R"({"roots": []})");
    struct Case {
        const char* name;
        const char* entry;
        bool strict;
        const char* error;  // empty: loads
    };
    // Strict mode turns a missing scene into an error, while the same entry loads when strict is
    // off. The sceneComesLater mark excuses a missing scene in strict mode, but becomes an error
    // itself once the scene exists.
    const Case cases[] = {
        {"existing scene", R"({"levelSceneName": "Level_A", "levelNameString": "关卡"})", true, ""},
        {"missing scene", R"({"levelSceneName": "Level_B", "levelNameString": "关卡"})", true,
         "config/levels.json:/levelLists/0/levelSceneName: no scene 'Level_B' in content/scenes"},
        {"missing scene in play", R"({"levelSceneName": "Level_B", "levelNameString": "关卡"})", false, ""},
        {"marked as coming later", R"({"levelSceneName": "Level_B", "sceneComesLater": true})", true, ""},
        {"stale mark", R"({"levelSceneName": "Level_A", "sceneComesLater": true})", true,
         "config/levels.json:/levelLists/0/levelSceneName: scene 'Level_A' is in content/scenes now; remove "
         "\"sceneComesLater\" from this entry"},
        {"no scene name", R"({"levelNameString": "BOSS"})", true,
         "config/levels.json:/levelLists/0/levelSceneName: a level needs a scene name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The balloon level names the existing scene, so an error can come from the inserted entry
        // alone.
        root.Write("config/levels.json", std::string(R"({"type": "LevelConfig", "levelLists": [)") + c.entry +
                                             R"(], "balloonLevel": {"levelSceneName": "Level_A"}})");
        // Each case reuses the same file and asset name, so the previous result is dropped before
        // loading again.
        Assets::Clear();
        Assets::SetStrict(c.strict);
        const engine::AssetLoad load = Assets::LoadAsset("levels");
        if (*c.error == 0) {
            EXPECT_TRUE(load.ok()) << Errors(load);
        } else {
            EXPECT_EQ(Errors(load), c.error);
        }
    }
    // The balloon entry is checked the same way.
    root.Write("config/levels.json",
               R"({"type": "LevelConfig", "balloonLevel": {"levelSceneName": "Balloon"}})");
    // The JSON above has no levelLists, and that adds no error: the expected text is the balloon
    // entry's alone.
    Assets::Clear();
    Assets::SetStrict(true);
    EXPECT_EQ(Errors(Assets::LoadAsset("levels")),
              "config/levels.json:/balloonLevel/levelSceneName: no scene 'Balloon' in content/scenes");
}

TEST(WeaponOrderConfig, GroupNumbersAreTheirPositionsOnceLoaded) {
    ContentRoot root;
    root.Write("config/order.json", R"({"type": "WeaponOrderConfig", "defaultWeaponOrder": ["BOW", "SHOTGUN"],
        "weaponOrders": [{"group": 5, "weaponsInOrder": ["SHOTGUN"]}, {"group": 5, "weaponsInOrder": []}]})");
    Assets::Clear();
    auto order = Assets::Get<Config::WeaponOrderConfig>("order");
    ASSERT_TRUE(order);
    // Both groups say 5 in the file, and loading replaces that with their positions 0 and 1.
    EXPECT_EQ(order->weaponOrders[0].group, 0);
    EXPECT_EQ(order->weaponOrders[1].group, 1);
    // Position 0 of group 0 is SHOTGUN, which stands at index 1 of the default order.
    EXPECT_EQ(order->GetAbMappedWeaponIndex(0), 1);
}
