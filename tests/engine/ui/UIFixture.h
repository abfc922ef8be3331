/*
 * Gives the UI tests a live world to press on and look at: a fixture owns the world, makes
 * canvases, rects, images and buttons in pixel coordinates, and feeds in pointer input one frame
 * at a time. Probes append what they hear to one shared list and buttons append their object's
 * name to another, so a test acts and then compares the lists with what it expects. The helpers
 * never clear these lists, so a test with several steps does that itself.
 */
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace uitest {

/// Logs "<label>.<Event>" for every pointer event it hears.
struct PointerProbe : engine::Component,
                      engine::IPointerDownHandler,
                      engine::IPointerUpHandler,
                      engine::IPointerClickHandler,
                      engine::IPointerEnterHandler,
                      engine::IPointerExitHandler,
                      engine::IPointerMoveHandler {
    // Not owned by the probe. While it is null, events are dropped silently.
    std::vector<std::string>* log = nullptr;
    std::string label;
    void Say(const char* what) {
        if (log) log->push_back(label + "." + what);
    }
    void OnPointerDown(const engine::PointerEventData&) override { Say("Down"); }
    void OnPointerUp(const engine::PointerEventData&) override { Say("Up"); }
    void OnPointerClick(const engine::PointerEventData&) override { Say("Click"); }
    void OnPointerEnter(const engine::PointerEventData&) override { Say("Enter"); }
    void OnPointerExit(const engine::PointerEventData&) override { Say("Exit"); }
    void OnPointerMove(const engine::PointerEventData&) override { Say("Move"); }
};

/// A world with a 1000 x 2000 pixel screen and helpers that place elements by pixel rectangles inside a
/// canvas whose units are pixels.
struct UIFixture : ::testing::Test {
    engine::World world;
    // Both references point into world, so world has to stay declared above them: members are
    // initialised in declaration order.
    engine::Input& input = world.GetSystem<engine::Input>();
    engine::UISystem& ui = world.GetSystem<engine::UISystem>();
    std::vector<std::string> events;
    std::vector<std::string> clicks;

    // Set before any canvas exists, so the first layout already works with this screen.
    UIFixture() { input.screen().SetResolution(1000, 2000, 320); }

    void Frame() { world.RunFrame(1.f / 60); }

    engine::Canvas& MakeCanvas(const std::string& name, int sortingOrder = 0) {
        auto& go = world.CreateGameObject(name);
        auto& canvas = go.AddComponent<engine::Canvas>();
        canvas.sortingOrder = sortingOrder;
        // Lays out at once, so that elements made next go into a canvas that already has its size.
        ui.UpdateLayout();
        return canvas;
    }

    /// A rect anchored at its parent's lower-left corner: x, y, w, h in parent units.
    engine::RectTransform& MakeRect(const std::string& name, engine::Transform& parent, float x, float y,
                                    float w, float h) {
        auto& go = world.CreateGameObject(name, &parent);
        auto& rt = go.AddComponent<engine::RectTransform>();
        // With both anchors on one point, the size delta is the size itself; with the pivot at the
        // lower left too, the anchored position is where that corner goes.
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta({w, h});
        rt.SetAnchoredPosition({x, y});
        return rt;
    }
    /// Fills the parent.
    engine::RectTransform& MakeStretch(const std::string& name, engine::Transform& parent) {
        auto& go = world.CreateGameObject(name, &parent);
        auto& rt = go.AddComponent<engine::RectTransform>();
        rt.SetAnchors({0, 0}, {1, 1});
        // The anchors span the parent, so the size delta is what gets added to the parent's size:
        // zero means exactly as large.
        rt.SetSizeDelta({0, 0});
        rt.SetAnchoredPosition({0, 0});
        return rt;
    }

    engine::Image& MakeImage(const std::string& name, engine::Transform& parent, float x, float y, float w,
                             float h) {
        return MakeRect(name, parent, x, y, w, h).gameObject().AddComponent<engine::Image>();
    }

    PointerProbe& Probe(engine::GameObject& go, const std::string& label) {
        auto& p = go.AddComponent<PointerProbe>();
        p.log = &events;
        p.label = label;
        return p;
    }

    engine::Button& MakeButton(const std::string& name, engine::Transform& parent, float x, float y, float w,
                               float h) {
        auto& image = MakeImage(name, parent, x, y, w, h);
        auto& button = image.gameObject().AddComponent<engine::Button>();
        // The handler holds pointers to the fixture's list and to the object, and reads the name
        // when the click comes.
        button.onClick.Add(this, [log = &clicks, go = &image.gameObject()]() { log->push_back(go->name); });
        return button;
    }

    // Runs a frame after injecting, so the handlers have been called by the time this returns.
    void Down(glm::vec2 p, int id = 1) {
        input.InjectPointerDown(id, p);
        Frame();
    }
    void MoveTo(glm::vec2 p, int id = 1) {
        input.InjectPointerMove(id, p);
        Frame();
    }
    void Up(glm::vec2 p, int id = 1) {
        input.InjectPointerUp(id, p);
        Frame();
    }
    // Press and release fall in separate frames, so a tap takes two.
    void Tap(glm::vec2 p, int id = 1) {
        Down(p, id);
        Up(p, id);
    }

    // Matches a whole line anywhere in the list; order and repeats do not matter.
    bool Heard(const std::string& line) const {
        for (auto& e : events)
            if (e == line) return true;
        return false;
    }
};

}  // namespace uitest
