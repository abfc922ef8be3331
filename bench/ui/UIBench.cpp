// Layout, raycasts and the draw list of a 300-element panel tree per frame, against a bare loop over the
// same rectangles' corners in the same run.
#include <benchmark/benchmark.h>

#include "bench/support/RatioReport.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60;

RectTransform& Rect(World& world, Transform& parent, const char* name, glm::vec2 aMin, glm::vec2 aMax,
                    glm::vec2 pos, glm::vec2 size) {
    auto& rt = world.CreateGameObject(name, &parent).AddComponent<RectTransform>();
    rt.SetAnchors(aMin, aMax);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return rt;
}

/// 10 panels of 30 elements (the panel with its group, a background, a title, a badge, a counter, a footer,
/// and 6 buttons with an icon, a label and a fill bar each): 300 elements under the canvas.
struct PanelTree {
    // Must stay the first member: the references below are initialised from it in declaration
    // order, and rects points at components of its objects.
    World world;
    Input& input = world.GetSystem<Input>();
    UISystem& ui = world.GetSystem<UISystem>();
    std::vector<RectTransform*> rects;

    PanelTree() {
        input.screen().SetResolution(1080, 1920);
        auto& canvasObject = world.CreateGameObject("Canvas");
        canvasObject.AddComponent<Canvas>();
        auto& scaler = canvasObject.AddComponent<CanvasScaler>();
        scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        // Equal to the screen size set above, so the width and height ratios both start at 1. Only
        // the resize benchmark moves away from that.
        scaler.referenceResolution = {1080, 1920};
        scaler.matchWidthOrHeight = 0.5f;
        ui.UpdateLayout();
        Transform& root = canvasObject.transform();
        for (int p = 0; p < 10; ++p) {
            // Three columns 340 apart and rows 440 apart, which leaves 20 units between panels of
            // 320 by 420. p = 5 is column 2, row 1, so (340, -220); p = 9 sits alone in the fourth
            // row.
            const glm::vec2 at{float(p % 3) * 340 - 340, float(p / 3) * 440 - 660};
            auto& panel = Rect(world, root, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, at, {320, 420});
            panel.gameObject().AddComponent<CanvasGroup>().alpha = 0.9f;
            Rect(world, panel, "Background", {0, 0}, {1, 1}, {0, 0}, {0, 0})
                .gameObject()
                .AddComponent<Image>()
                .sprite = "panel";
            auto& title = Rect(world, panel, "Title", {0, 1}, {1, 1}, {0, -20}, {-20, 40})
                              .gameObject()
                              .AddComponent<Text>();
            title.SetText("关卡 " + std::to_string(p + 1));
            title.resizeTextForBestFit = true;
            for (int b = 0; b < 6; ++b) {
                // Buttons 48 high step down by 52, leaving gaps of 4; the last one, b = 5, lies at
                // -80 - 260 = -340.
                auto& button =
                    Rect(world, panel, "Button", {0.5f, 1}, {0.5f, 1}, {0, -80 - 52.f * float(b)}, {280, 48});
                button.gameObject().AddComponent<Image>().sprite = "button";
                button.gameObject().AddComponent<Button>();
                Rect(world, button, "Icon", {0, 0.5f}, {0, 0.5f}, {24, 0}, {40, 40})
                    .gameObject()
                    .AddComponent<Image>();
                auto& label = Rect(world, button, "Label", {0, 0}, {1, 1}, {20, 0}, {-60, 0})
                                  .gameObject()
                                  .AddComponent<Text>();
                label.SetText("UPGRADE " + std::to_string(b));
                // Takes the label out of raycasts, so it can't catch a pointer meant for the
                // button beneath it.
                label.raycastTarget = false;
                auto& fill = Rect(world, button, "Fill", {0, 0}, {1, 0}, {0, 4}, {-8, 6})
                                 .gameObject()
                                 .AddComponent<Image>();
                fill.type = ImageType::Filled;
                fill.fillMethod = FillMethod::Horizontal;
                // Runs from an empty bar at b = 0 to a half-full one at b = 5, so the draw list
                // gets fills of different widths.
                fill.SetFillAmount(0.1f * float(b));
                fill.raycastTarget = false;
            }
            Rect(world, panel, "Footer", {0, 0}, {1, 0}, {0, 20}, {-20, 30})
                .gameObject()
                .AddComponent<Image>();
            Rect(world, panel, "Badge", {1, 1}, {1, 1}, {-10, -10}, {36, 36})
                .gameObject()
                .AddComponent<Image>()
                .sprite = "star";
            auto& counter = Rect(world, panel, "Counter", {1, 0}, {1, 0}, {-40, 40}, {60, 30})
                                .gameObject()
                                .AddComponent<Text>();
            counter.SetText("x" + std::to_string(p * 7));
            counter.raycastTarget = false;
        }
        // Leaves out the canvas's own rect. Each panel gives 6 rects of its own and 6 buttons of
        // 4, so 30, and ten panels make the 300 elements that the counter reports.
        for (RectTransform* rt : world.FindObjectsOfType<RectTransform>())
            if (&rt->gameObject() != &canvasObject) rects.push_back(rt);
        // No pointer up is ever injected, so pointer 1 stays down through the frames that follow
        // and each later move counts as a drag of a held finger.
        input.InjectPointerDown(1, {100, 100});
        for (int i = 0; i < 4; ++i) Step(i);
    }

    /// A finger held down and sliding over the panels, so every frame routes a move through the tree.
    void Step(long i) {
        // One sweep takes 240 steps, then jumps back to the start. i = 120 gives t = 0.5 and the
        // point (540, 950); the path ends before (1020, 1700), inside both screen sizes used here.
        const float t = float(i % 240) / 240.f;
        input.InjectPointerMove(1, {60 + 960 * t, 200 + 1500 * t});
        // The move is injected before the frame runs, so this same frame handles it.
        world.RunFrame(kFrame);
    }
};

void BM_UIFrame300(benchmark::State& state) {
    PanelTree tree;
    long i = 0;
    // Warms up over one full sweep, so each finger position has been visited once and buffers that
    // grow on the way have grown before allocations are counted.
    for (int warm = 0; warm < 240; ++warm) tree.Step(i++);
    benchsupport::AllocationScope allocations;
    for (auto _ : state) tree.Step(i++);
    // Read before the counter map inserts its first entry, so the benchmark's own bookkeeping
    // stays out of the count.
    state.counters["allocs_per_frame"] = double(allocations.Count()) / double(state.iterations());
    state.counters["elements"] = double(tree.rects.size());
    state.counters["drawn"] = double(tree.ui.drawList().size());
    // Frames per second, inverted to seconds per frame: 500 frames in 0.05 s give 0.0001 s.
    state.counters["time_per_frame"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UIFrame300);

// Every frame the screen changes size, so every rect of the tree is laid out again.
void BM_UIFrame300Resize(benchmark::State& state) {
    PanelTree tree;
    long i = 0;
    for (int warm = 0; warm < 240; ++warm) tree.Step(i++);
    benchsupport::AllocationScope allocations;
    for (auto _ : state) {
        // Even steps use 1170 by 2532 and odd ones 1080 by 1920. The warm-up ends at 1080 by 1920
        // and the loop starts at i = 240, so even the first measured frame changes the size. Step
        // raises i only after both values are chosen, which keeps width and height from the same
        // pair.
        tree.input.screen().SetResolution(i % 2 ? 1080 : 1170, i % 2 ? 1920 : 2532);
        tree.Step(i++);
    }
    state.counters["allocs_per_frame"] = double(allocations.Count()) / double(state.iterations());
    state.counters["time_per_frame"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UIFrame300Resize);

// The baseline: the least any UI frame must do, the screen corners of every rect read in a bare loop.
void BM_CornerLoop300(benchmark::State& state) {
    // The constructor has already run its frames, so the rects are laid out. No frame runs in the
    // loop below, which leaves only the corner reads in the time.
    PanelTree tree;
    glm::vec3 corners[4];
    for (auto _ : state) {
        for (RectTransform* rt : tree.rects) {
            rt->GetWorldCorners(corners);
            // Without this the compiler could drop reads whose results nothing uses.
            benchmark::DoNotOptimize(corners);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CornerLoop300);

}  // namespace

int main(int argc, char** argv) {
    // The first two pairs set a steady and a resized frame against the bare loop; the third shows
    // what the repeated layout adds to a steady frame.
    return benchsupport::RunAndPrintRatios(argc, argv, {
        {"BM_UIFrame300", "BM_CornerLoop300"},
        {"BM_UIFrame300Resize", "BM_CornerLoop300"},
        {"BM_UIFrame300Resize", "BM_UIFrame300"},
    });
}
