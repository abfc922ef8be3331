/*
 * Checks that the draw list keeps items in the order they were added and that slots reused after
 * Clear start from their defaults.
 */
#include <gtest/gtest.h>

#include "engine/graphics/OverlayDrawList.h"

using namespace engine;

namespace {

TEST(OverlayDrawList, KeepsOrderAndResetsItemsReusedAfterClear) {
    OverlayDrawList list;
    // Radius 4 and fill 0.5 differ from the defaults 0 and 1, so slot 0 would show any value left
    // over after Clear.
    list.AddRect({0, 0, 10, 10}, {1, 0, 0, 1}, 4).fill = 0.5f;
    list.AddText("关卡", {0, 0, 100, 40}, 24, {1, 1, 1, 1}, OverlayDrawList::Align::Left);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].kind, OverlayDrawList::Kind::Rect);
    EXPECT_EQ(list[1].name, "关卡");

    list.Clear();
    EXPECT_TRUE(list.empty());
    // The reused slots must not leak the previous frame's settings.
    list.AddSprite("coin", {5, 5, 20, 20});
    list.AddTexture("minimap", {0, 0, 64, 64});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].kind, OverlayDrawList::Kind::Sprite);
    EXPECT_EQ(list[0].cornerRadius, 0);
    EXPECT_EQ(list[0].fill, 1);
    EXPECT_EQ(list[0].name, "coin");
    EXPECT_EQ(list[1].align, OverlayDrawList::Align::Center);
    EXPECT_EQ(list[1].name, "minimap");
    int visited = 0;
    for (const auto& item : list) visited += item.rect.z > 0 ? 1 : 0;
    EXPECT_EQ(visited, 2);
}

}  // namespace
