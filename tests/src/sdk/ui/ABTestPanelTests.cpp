/*
 * Taps through the panel that shows each A/B test's group and lets it be overridden, then compares
 * the label, the group analytics returns and the stored preference. The override of one test must
 * leave the other alone, and a reset brings back the group drawn at random. The panel also has a
 * delete button that works only on two taps in a row, and showing it twice keeps one panel.
 */
#include "src/sdk/ui/ABTestPanel.h"

#include "engine/ui/Text.h"
#include "tests/src/sdk/ui/SdkUIFixture.h"

using namespace Quillora;

namespace {

class ABTestPanelTest : public sdkuitest::SdkUIFixture {
protected:
    ABTestPanel& Open() {
        ShowABTestPanel(*world);
        Frame();
        EXPECT_NE(ABTestPanel::Current(), nullptr);
        return *ABTestPanel::Current();
    }
    static const ABTestPanel::Row& RowOf(const ABTestPanel& panel, const std::string& test) {
        for (auto& r : panel.rows)
            if (r.testName == test) return r;
        ADD_FAILURE() << "no row for " << test;
        return panel.rows.front();
    }
    static std::string Label(const ABTestPanel::Row& row) { return row.label ? row.label->text() : "<none>"; }
};

TEST_F(ABTestPanelTest, GroupButtonsOverrideAndResetClearsEachTestOnItsOwn) {
    ABTestPanel& panel = Open();
    ASSERT_EQ(panel.rows.size(), 2u) << "one row per test, in settings order";
    EXPECT_EQ(panel.rows[0].testName, "difficulty");
    EXPECT_EQ(panel.rows[0].groupButtons.size(), 3u) << "groups 0 (outside the test) to 2";
    EXPECT_EQ(panel.rows[1].groupButtons.size(), 4u);
    // Random number 0.3: difficulty (50 %, 2 groups) → group 2; shop (100 %, 3 groups) → group 1.
    EXPECT_EQ(Label(RowOf(panel, "difficulty")), "difficulty: group 2");
    // The draw fits equal slices: difficulty covers 0 to 0.5 in slices of 0.25, so 0.3 lands in
    // the second; shop covers 0 to 1 in thirds, so 0.3 lands in the first.
    EXPECT_EQ(Label(RowOf(panel, "shop")), "shop: group 1");

    struct Step {
        const char* test;
        int group;  // -1: the reset button
        int difficulty, shop;
        const char* difficultyLabel;
    };
    // State builds up from row to row. Group 0 is an override like the others and keeps its label
    // mark, whereas a reset returns difficulty to 2 and shop to 1.
    const Step steps[] = {
        {"difficulty", 1, 1, 1, "difficulty: group 1 (override)"},
        {"shop", 3, 1, 3, "difficulty: group 1 (override)"},
        {"difficulty", 0, 0, 3, "difficulty: group 0 (override)"},
        {"difficulty", -1, 2, 3, "difficulty: group 2"},
        {"shop", -1, 2, 1, "difficulty: group 2"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.test) + " " + std::to_string(s.group));
        const ABTestPanel::Row& row = RowOf(panel, s.test);
        if (s.group < 0) {
            Tap(row.resetButton);
        } else {
            Tap(row.groupButtons[static_cast<std::size_t>(s.group)]);
        }
        EXPECT_EQ(Analytics::GetGroupForABTest("difficulty"), s.difficulty);
        EXPECT_EQ(Analytics::GetGroupForABTest("shop"), s.shop);
        EXPECT_EQ(Label(RowOf(panel, "difficulty")), s.difficultyLabel);
    }
    // Overrides are stored for the next start; a reset stores "none".
    Tap(RowOf(panel, "shop").groupButtons[2]);
    // The fallback -9 is neither a group nor the -2 that a reset stores, so a key never written
    // fails both checks.
    EXPECT_EQ(DevicePrefs::GetInt("abcustom_shop", -9), 2);
    EXPECT_EQ(DevicePrefs::GetInt("abcustom_difficulty", -9), -2);
}

TEST_F(ABTestPanelTest, DeletingAllPreferencesNeedsASecondTapRightAfterTheFirst) {
    ABTestPanel& panel = Open();
    DevicePrefs::SetInt("ConsentAsked", 1);
    testsupport::WriteFile(dataDir() / "GameData.json", "{}");
    auto deleted = [&] {
        return !DevicePrefs::HasKey("ConsentAsked") && !std::filesystem::exists(dataDir());
    };

    // The armed state goes on with the first tap, off with the group button and on again with the
    // second delete tap; the third deletes.
    Tap(panel.deleteAllButton);
    EXPECT_TRUE(panel.deleteArmed());
    EXPECT_FALSE(deleted()) << "the first tap only asks";
    Tap(RowOf(panel, "shop").groupButtons[1]);  // anything else in between cancels the question
    EXPECT_FALSE(panel.deleteArmed());
    Tap(panel.deleteAllButton);
    EXPECT_FALSE(deleted());

    Tap(panel.deleteAllButton);
    EXPECT_TRUE(deleted());
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "TryDeleteAllSave"));
    EXPECT_FALSE(panel.deleteArmed());
}

TEST_F(ABTestPanelTest, ShowKeepsOneScreenAndHideOrCloseRemovesIt) {
    ABTestPanel& panel = Open();
    ShowABTestPanel(*world);
    EXPECT_EQ(ABTestPanel::Current(), &panel);
    Frame();
    EXPECT_EQ(world->FindObjectsOfType<ABTestPanel>(true).size(), 1u);

    // Once this removes the screen, the reference panel must not be used again, so the close
    // button is tested on a freshly opened one.
    HideABTestPanel();
    Frame();
    EXPECT_EQ(ABTestPanel::Current(), nullptr);
    EXPECT_EQ(world->Find("ABTestCanvas"), nullptr);
    HideABTestPanel();  // nothing open: nothing happens

    Tap(Open().closeButton);
    EXPECT_EQ(world->Find("ABTestCanvas"), nullptr);
}

}  // namespace
