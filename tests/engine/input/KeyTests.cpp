/*
 * Checks that key names and key values convert into each other, and what comes back for names and
 * values that stand for no key.
 */
#include "engine/input/Key.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(KeyTests, EveryKeyNameReadsBackAsTheSameKey) {
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
        const Key key = static_cast<Key>(i);
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
    }
    EXPECT_EQ(KeyName(Key::Escape), "Escape");
    EXPECT_EQ(KeyName(Key::F12), "F12");
    EXPECT_EQ(KeyFromName("escape"), Key::None);
    EXPECT_EQ(KeyFromName(""), Key::None);
    EXPECT_EQ(KeyName(Key::Count), "None");
}
