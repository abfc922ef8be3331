/*
 * Checks how a level index becomes a displayed name and how an index is fitted to a list's length.
 */
#include "src/core/LevelNameCounter.h"

#include <gtest/gtest.h>

using Util::LevelNameCounter;

TEST(LevelNameCounter, NumbersFiveLevelsPerBlockOfSeven) {
    struct Case {
        int index;
        const char* expected;
    };
    // Each full block adds five: index 11 is one block plus place 4, so 5 + 4 + 1 = 10. Index -1
    // gives the same number as 1 would.
    const Case cases[] = {{0, "关卡 1"},   {4, "关卡 5"},   {7, "关卡 6"},   {11, "关卡 10"},
                          {14, "关卡 11"}, {18, "关卡 15"}, {74, "关卡 55"}, {-1, "关卡 2"}};
    for (const Case& c : cases)
        EXPECT_EQ(LevelNameCounter::ConvertLevelName("关卡 #", c.index), c.expected) << c.index;
}

TEST(LevelNameCounter, PatternsAndPassThrough) {
    EXPECT_EQ(LevelNameCounter::ConvertLevelName("Raptor BOSS fight", 5), "BOSS");
    EXPECT_EQ(LevelNameCounter::ConvertLevelName("BOSS BONUS", 6), "BONUS");
    EXPECT_EQ(LevelNameCounter::ConvertLevelName("Desert", 3), "Desert");
}

TEST(LevelNameCounter, IndexRuleClampsBelowAndWrapsPastTheEnd) {
    // Negative indexes become 0, 23 of 10 wraps to 3, and an empty list yields -1.
    EXPECT_EQ(LevelNameCounter::ClampedIndex(-3, 10), 0);
    EXPECT_EQ(LevelNameCounter::ClampedIndex(9, 10), 9);
    EXPECT_EQ(LevelNameCounter::ClampedIndex(23, 10), 3);
    EXPECT_EQ(LevelNameCounter::ClampedIndex(15 % 7 + 7, 77), 8);
    EXPECT_EQ(LevelNameCounter::ClampedIndex(0, 0), -1);
}
