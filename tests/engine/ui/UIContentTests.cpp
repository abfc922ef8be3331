/*
 * Loads a canvas from scene text and checks it from parsing to drawing. The scene is written to a
 * temporary content root, loaded by name into a world and run for one frame, after which the draw
 * list is compared with the authored values. Components are then looked up by path to check
 * references between objects, toggle behaviour and button state. Type registration, scene source
 * and screen size are all set up before the load.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/serial/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITypes.h"
#include "tests/support/ContentRoot.h"

using namespace engine;

namespace {

// Returns the first item whose stored name matches, or null. The name is a sprite, a texture or
// the text itself, depending on the kind of item. The pointer refers into the list, so it should
// not be kept once the list is rebuilt.
const UIDrawItem* FindItem(const UIDrawList& list, std::string_view name) {
    for (const UIDrawItem& item : list.items())
        if (list.String(item.name) == name) return &item;
    return nullptr;
}

}  // namespace

TEST(UIContent, SceneCanvasLaysOutAndDrawsTheAuthoredElements) {
    // Comes before the load so that the type names in the scene text can be resolved to
    // components.
    RegisterUITypes(TypeRegistry::Global());
    testsupport::ContentRoot content;
    content.Write("scenes/hud.json", R"({"roots": [{"name": "HUD",
        "components": [{"type": "Canvas", "sortingOrder": 3},
                       {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [500, 1000]}],
        "children": [
            {"name": "Bar", "components": [
                {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                 "anchoredPosition": [10, -10], "sizeDelta": [200, 20]},
                {"type": "Image", "sprite": "ui/bar", "imageType": "Filled", "fillMethod": "Horizontal",
                 "fillAmount": 0.25, "color": "#00FF00"}]},
            {"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [300, 50]},
                {"type": "Text", "text": "Wave 3", "fontSize": 24, "alignment": "MiddleCenter"}]},
            {"name": "Preview", "components": [{"type": "RawImage", "texture": "preview",
                                                "uvRect": {"x": 0, "y": 0, "width": 0.5, "height": 1}}]},
            {"name": "Modes", "components": [{"type": "ToggleGroup"}], "children": [
                {"name": "Easy", "components": [{"type": "Image"},
                    {"type": "Toggle", "group": "@HUD/Modes:ToggleGroup", "isOn": true}]},
                {"name": "Hard", "components": [{"type": "Image"},
                    {"type": "Toggle", "group": "@HUD/Modes:ToggleGroup"}]}]},
            {"name": "Play", "components": [{"type": "Image"}, {"type": "Button", "interactable": false,
                                             "colors": {"disabledColor": "#80808040"}}]}]}]})");
    World world;
    world.GetSystem<Input>().screen().SetResolution(1000, 2000, 320);
    // Connects the world to the content files; LoadScene("hud") then finds scenes/hud.json by its
    // bare name.
    Assets::InstallSceneSource(world);
    ASSERT_TRUE(world.sceneManager().LoadScene("hud"));
    // Layout and drawing happen in the frame, so the list is read after it.
    world.RunFrame(1.f / 60);
    const UIDrawList& list = world.GetSystem<UISystem>().drawList();

    // 1000 pixels over 500 reference units: two pixels a unit, the bar hangs 10 units from the top-left.
    const UIDrawItem* bar = FindItem(list, "ui/bar");
    ASSERT_NE(bar, nullptr);
    // The top edge is 2000 - 10 x 2 = 1980 and the height 20 x 2 = 40, so y is 1940. The left edge
    // is 10 x 2 = 20 and the width 200 x 2 = 400.
    EXPECT_EQ(bar->bounds, (Rect{20, 1940, 400, 40}));
    EXPECT_EQ(bar->imageType, ImageType::Filled);
    EXPECT_EQ(bar->fillMethod, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.25f);
    // The authored color has six hex digits, so alpha defaults to 1.
    EXPECT_EQ(bar->color, glm::vec4(0, 1, 0, 1));
    // The order is set on the canvas and carried by the items drawn under it.
    EXPECT_EQ(bar->sortingOrder, 3);

    const UIDrawItem* label = FindItem(list, "Wave 3");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->kind, UIDrawKind::Text);
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
    // The bounds are in pixels, but the font size stays in canvas units: 24, not 48.
    EXPECT_FLOAT_EQ(label->fontSize, 24);
    EXPECT_EQ(world.Find("HUD/Label")->GetComponent<Text>()->text(), "Wave 3");
    const UIDrawItem* preview = FindItem(list, "preview");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->uvRect, (Rect{0, 0, 0.5f, 1}));

    // The toggles joined the group named by reference: turning one on turns the other off.
    auto* easy = world.Find("HUD/Modes/Easy")->GetComponent<Toggle>();
    auto* hard = world.Find("HUD/Modes/Hard")->GetComponent<Toggle>();
    auto* group = world.Find("HUD/Modes")->GetComponent<ToggleGroup>();
    ASSERT_TRUE(easy && hard && group);
    // Each reference gives the path of an object and the component type on it. Easy is authored as
    // on, so it is already the active toggle once the scene has loaded.
    EXPECT_EQ(group->ActiveToggle(), easy);
    hard->SetIsOn(true);
    EXPECT_FALSE(easy->isOn());
    EXPECT_EQ(group->ActiveToggle(), hard);

    auto* play = world.Find("HUD/Play")->GetComponent<Button>();
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(play->interactable());
    // An authored interactable value of false must show in the state without any input.
    EXPECT_EQ(play->currentState(), Selectable::State::Disabled);
    // The last two digits of the eight-digit color are alpha: 0x40 is 64, and 64 / 255 is about
    // 0.251.
    EXPECT_NEAR(play->colors.disabledColor.w, 0x40 / 255.f, 1e-6f);
}
