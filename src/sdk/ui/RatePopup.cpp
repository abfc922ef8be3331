/*
 * Builds the rating pop-up in code, wires its buttons and takes it down after an answer. Show adds
 * the component before its buttons exist, so the building runs inside an awake batch and Awake
 * finds the references filled when it subscribes to them. A click then runs StarClicked or
 * NoThanksClicked, which both end in Close. The shared reference from Instance keeps a second
 * pop-up from being built while one is open.
 */
#include "src/sdk/ui/RatePopup.h"

#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/sdk/ui/UIBuilder.h"

namespace Quillora {
namespace {

engine::Ref<RatePopup>& Instance() {
    static engine::Ref<RatePopup> instance;
    return instance;
}

constexpr glm::vec4 kDim{0, 0, 0, 0.6f};
constexpr glm::vec4 kCard{0.97f, 0.97f, 0.99f, 1};
constexpr glm::vec4 kInk{0.12f, 0.12f, 0.16f, 1};
constexpr glm::vec4 kStar{1, 0.78f, 0.15f, 1};
constexpr glm::vec4 kPlain{0.55f, 0.57f, 0.62f, 1};

}  // namespace

// A pop-up already marked for destruction counts as closed, so Show can build a new one before the
// old one is gone.
RatePopup* RatePopup::Current() {
    RatePopup* open = Instance().Get();
    return open != nullptr && !open->IsDestroyPending() ? open : nullptr;
}

RatePopup& RatePopup::Show(engine::World& world) {
    if (RatePopup* open = Current()) return *open;
    UIBuilder ui(world);
    world.BeginAwakeBatch();
    engine::Canvas& canvas = ui.Canvas("RateCanvas", 900);
    engine::Transform& root = canvas.transform();
    ui.Image("Dim", root, RectLayout::Fill(), kDim);  // keeps presses off the game
    engine::Image& card = ui.Image("Card", root, RectLayout::At({0.5f, 0.5f}, {0, 0}, {900, 700}), kCard);
    ui.Label("Title", card.transform(), RectLayout::Row(60, 120, 40),
             std::string("Enjoying ") + engine::Application::productName + "?", 56,
             engine::TextAnchor::MiddleCenter, kInk);
    ui.Label("Message", card.transform(), RectLayout::Row(190, 100, 40), "Tap a star to rate it.", 40,
             engine::TextAnchor::MiddleCenter, kInk);

    auto& popup = canvas.gameObject().AddComponent<RatePopup>();
    popup.appId = engine::Application::identifier;
    for (int i = 0; i < starCount; ++i) {
        // Centres the row on the card with 160 units between star centres: i = 0 gives (0 - 2) *
        // 160 = -320, i = 2 gives 0 and i = 4 gives 320.
        const float x = (float(i) - (starCount - 1) / 2.f) * 160;
        popup.starButtons[i] =
            &ui.Button("Star" + std::to_string(i + 1), card.transform(),
                       RectLayout::At({0.5f, 0.5f}, {x, -40}, {140, 140}), std::to_string(i + 1), kStar, 56);
    }
    popup.noThanksButton =
        &ui.Button("NoThanks", card.transform(), RectLayout::At({0.5f, 0}, {0, 60}, {500, 120}, {0.5f, 0}),
                   "No thanks", kPlain);
    world.EndAwakeBatch();
    Instance() = &popup;
    return popup;
}

void RatePopup::Awake() {
    for (int i = 0; i < starCount; ++i)
        if (engine::Button* star = starButtons[i].Get())
            star->onClick.Add(this, [this, stars = i + 1] { StarClicked(stars); });
    if (engine::Button* no = noThanksButton.Get()) no->onClick.Add(this, &RatePopup::NoThanksClicked);
}

void RatePopup::OnDestroy() {
    // Clears the reference only while it still points here: a newer pop-up may have been
    // registered before this one was destroyed.
    if (Instance().Get() == this) Instance().Reset();
}

void RatePopup::StarClicked(int stars) {
    if (stars >= storePageStars) engine::Platform::Current().storePage().OpenStorePage(appId);
    Close();
}

void RatePopup::NoThanksClicked() {
    Close();
}

void RatePopup::Close() {
    engine::Destroy(gameObject());
}

}  // namespace Quillora
