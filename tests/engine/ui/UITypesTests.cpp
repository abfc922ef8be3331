/*
 * Checks that UI elements written as prefab JSON become live components with the right values and
 * layout, and that bad values are refused with the path of the field at fault. The fixture
 * registers the UI types first, because prefabs name their components by type. The good prefab is
 * loaded, instantiated and laid out before its values are read; the bad ones must fail while
 * loading.
 */
#include "engine/ui/UITypes.h"

#include <gtest/gtest.h>

#include "engine/serial/Assets.h"
#include "engine/serial/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

struct UITypesTest : ::testing::Test {
    World world;
    UISystem& ui = world.GetSystem<UISystem>();

    UITypesTest() {
        // The registry is global and this runs for each test, so registering the same types again
        // has to be harmless.
        RegisterUITypes(TypeRegistry::Global());
        world.GetSystem<Input>().screen().SetResolution(1000, 2000, 320);
    }
};

// A canvas with a stretched panel, an anchored label and a button whose target graphic is named by path:
// every value lands in its field and the rects are laid out from the anchors once the copy exists.
TEST_F(UITypesTest, APrefabOfUiElementsLoadsItsFieldsAndLaysOut) {
    // The image's fill kind is written as imageType because "type" already names the component,
    // though the field it lands in is called type. The button's target is given as a path from the
    // prefab's root, then a colon and the component.
    auto load = Assets::LoadPrefabText(R"({
      "name": "Hud",
      "components": [
        {"type": "RectTransform"},
        {"type": "Canvas", "sortingOrder": 3},
        {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
         "matchWidthOrHeight": 1}
      ],
      "children": [
        {"name": "Panel",
         "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           {"type": "CanvasGroup", "alpha": 0.5},
           {"type": "Image", "color": "#FF000080", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.25}
         ],
         "children": [
           {"name": "Title",
            "components": [
              {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
               "anchoredPosition": [0, -10], "sizeDelta": [400, 80]},
              {"type": "Text", "text": "关卡 1", "fontSize": 40, "alignment": "MiddleCenter", "raycastTarget": false}
            ]},
           {"name": "Close",
            "components": [
              {"type": "RectTransform", "sizeDelta": [120, 120]},
              {"type": "Image"},
              {"type": "Button", "interactable": false, "targetGraphic": "@Panel/Close:Image",
               "colors": {"pressedColor": "#808080"}}
            ]}
         ]}
      ]
    })",
                                       "hud.json");
    // Stops here on failure, since there would be nothing to instantiate; the first error is shown
    // if there is one.
    ASSERT_TRUE(load.ok()) << (load.errors.empty() ? "" : load.errors.front().Text());
    GameObject* hud = load.value.Instantiate(world);
    ASSERT_NE(hud, nullptr);
    // No frame runs in this test, so layout is asked for by hand before any scale or rect is read.
    ui.UpdateLayout();

    auto* canvas = hud->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder, 3);
    // A match of 1 takes the height alone: 2000 / 1920 is about 1.042. Matching the width would
    // give 1000 / 1080, about 0.926.
    EXPECT_FLOAT_EQ(canvas->appliedScaleFactor(), 2000.f / 1920.f) << "matched to the height";

    auto* panelObject = &hud->transform().Find("Panel")->gameObject();
    EXPECT_FLOAT_EQ(panelObject->GetComponent<CanvasGroup>()->alpha, 0.5f);
    auto* image = panelObject->GetComponent<Image>();
    EXPECT_EQ(image->type, ImageType::Filled);
    EXPECT_EQ(image->fillMethod, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
    // The last two digits of #FF000080 are the alpha: hexadecimal 80 is 128 out of 255.
    EXPECT_NEAR(image->color.w, 128.f / 255.f, 1e-6);
    const Rect panelRect = RectTransform::Of(*panelObject)->rect();
    // The rect is in canvas units, here 960 wide; times the scale of about 1.042 that gives the
    // screen's 1000 pixels.
    EXPECT_FLOAT_EQ(panelRect.width * canvas->appliedScaleFactor(), 1000.f) << "stretched over the screen";

    auto& title = hud->transform().Find("Panel/Title")->gameObject();
    EXPECT_EQ(title.GetComponent<Text>()->text(), "关卡 1");
    EXPECT_EQ(title.GetComponent<Text>()->alignment, TextAnchor::MiddleCenter);
    EXPECT_FALSE(title.GetComponent<Text>()->raycastTarget);
    glm::vec3 corners[4];
    RectTransform::Of(title)->GetWorldCorners(corners);
    // Corner 1 is on the top edge. Anchor and pivot are both at the top, so the offset of -10
    // units puts that edge about 10.4 pixels below 2000.
    EXPECT_NEAR(corners[1].y, 2000.f - 10.f * canvas->appliedScaleFactor(), 1e-3)
        << "hangs from the top edge";

    auto& close = hud->transform().Find("Panel/Close")->gameObject();
    auto* button = close.GetComponent<Button>();
    EXPECT_FALSE(button->interactable());
    EXPECT_EQ(button->targetGraphic.Get(), close.GetComponent<Image>())
        << "the reference points into the copy";
    EXPECT_NEAR(button->colors.pressedColor.x, 128.f / 255.f, 1e-6);
}

TEST_F(UITypesTest, BadUiValuesAreReportedWithTheirPointer) {
    testsupport::LogCapture quiet;
    struct Case {
        // A JSON array that is spliced into a minimal prefab as its list of components.
        const char* components;
        // Text that the first error must contain: the path to the value at fault.
        const char* fragment;
    };
    // In the first three cases a single field is wrong, so the path ends in its name. In the last
    // the component itself is refused, so the path stops at its index.
    const Case cases[] = {
        {R"([{"type": "Image", "imageType": "Tiled"}])", "/components/0/imageType"},
        {R"([{"type": "CanvasGroup", "alpha": 2}])", "/components/0/alpha"},
        {R"([{"type": "Text", "alignment": "Centre"}])", "/components/0/alignment"},
        {R"([{"type": "Graphic"}])", "/components/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        auto load = Assets::LoadPrefabText(
            std::string(R"({"name": "X", "components": )") + c.components + "}", "bad.json");
        ASSERT_FALSE(load.ok());
        // Looks for the path only, so the wording of the message may change freely.
        EXPECT_NE(load.errors.front().Text().find(c.fragment), std::string::npos)
            << load.errors.front().Text();
    }
}

}  // namespace
