#include "engine/platform/mediation/view/MediationAdView.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/platform/mediation/MediationStandIn.h"
#include "engine/trace/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

// Laid out for a 1080 x 1920 portrait screen and scaled to the real one by the width.
constexpr glm::vec2 kReference{1080, 1920};
constexpr glm::vec4 kBackdrop{0.06f, 0.07f, 0.1f, 1};
constexpr glm::vec4 kCreative{0.17f, 0.2f, 0.3f, 1};
constexpr glm::vec4 kCloseColor{0.25f, 0.25f, 0.28f, 0.9f};
constexpr glm::vec4 kLearnMoreColor{0.2f, 0.6f, 0.35f, 1};
constexpr glm::vec4 kCrossPromoColor{0.85f, 0.45f, 0.1f, 1};
constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kMuted{0.75f, 0.78f, 0.85f, 1};

// Anchors are fractions of the parent. Where the two anchors are equal, size is the full size;
// where they span the parent, size is added to the span, so 0 means exactly as wide or high as the
// parent.
RectTransform& MakeRect(World& world, const char* name, Transform& parent, glm::vec2 anchorMin,
                        glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    GameObject& go = world.CreateGameObject(name, &parent);
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return rt;
}

// Stretches over the parent less the inset on each side: an inset of 8 gives a size delta of -16,
// which the centred pivot shares out as 8 per edge.
RectTransform& Fill(World& world, const char* name, Transform& parent, float inset = 0) {
    return MakeRect(world, name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset});
}

Image& AddImage(RectTransform& rt, glm::vec4 color, bool raycastTarget = true) {
    auto& image = rt.gameObject().AddComponent<Image>();
    image.color = color;
    image.raycastTarget = raycastTarget;
    return image;
}

// The label covers its whole parent, so it must not be a raycast target, or it would take presses
// meant for the button beneath it.
Text& AddLabel(World& world, const char* name, Transform& parent, const char* text, int fontSize,
               glm::vec4 color = kWhite) {
    auto& label = Fill(world, name, parent).gameObject().AddComponent<Text>();
    label.SetText(text);
    label.fontSize = fontSize;
    label.alignment = TextAnchor::MiddleCenter;
    label.color = color;
    label.raycastTarget = false;
    return label;
}

std::string Countdown(const FullScreenAd& ad) {
    // Rounded up, so 4.2 seconds left reads 5, and 0 appears only when no time is left.
    const int seconds = int(std::ceil(ad.secondsRemaining()));
    if (ad.format == MediationAdFormat::Rewarded) {
        if (ad.completed) return "Reward earned";
        return "Reward in " + std::to_string(seconds) + " s";
    }
    if (ad.completed) return "";
    return std::to_string(seconds);
}

}  // namespace

MediationAdView::MediationAdView(World& world) : _world(world) {}

// Creates the whole hierarchy with its three parts inactive; the Sync methods switch them on.
// Sibling order is drawing order, so the full-screen part has to stay last.
void MediationAdView::Build() {
    GameObject& root = _world.CreateGameObject(kCanvasName);
    root.AddComponent<RectTransform>();
    auto& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    auto& scaler = root.AddComponent<CanvasScaler>();
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = kReference;
    // Zero matches the width alone: a screen 1620 pixels wide gives a scale of 1.5 whatever its
    // height.
    scaler.matchWidthOrHeight = 0;
    // Keeps the canvas through scene changes, so an advertisement can stay up while the game loads
    // another scene.
    _world.DontDestroyOnLoad(root);
    _canvas = &root;
    Transform& parent = root.transform();

    // The cross-promotion rectangle; placed from the network's percentages every frame.
    RectTransform& promo = MakeRect(_world, "CrossPromo", parent, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {0, 0});
    AddImage(promo, kCrossPromoColor);
    AddLabel(_world, "Label", promo, "More games", 40);
    promo.gameObject().SetActive(false);
    _crossPromo = &promo.gameObject();
    _crossPromoRect = &promo;

    // The banner strip along the bottom edge; its background is the colour the game asked for.
    RectTransform& banner = MakeRect(_world, "Banner", parent, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 0});
    // Starts transparent; SyncBanner writes the game's colour while the banner is visible.
    _bannerBackground = &AddImage(banner, {0, 0, 0, 0});
    // The inset leaves a border of 8 units in which the background colour shows.
    RectTransform& creative = Fill(_world, "Creative", banner, 8);
    AddImage(creative, kCreative, false);
    AddLabel(_world, "Label", creative, "Advertisement", 40, kMuted);
    banner.gameObject().SetActive(false);
    _banner = &banner.gameObject();
    _bannerRect = &banner;

    // The full-screen advertisement, last so it covers the banner too. The backdrop takes every press
    // that misses the buttons, so nothing reaches the game while it shows.
    RectTransform& screen = Fill(_world, "FullScreen", parent);
    AddImage(screen, kBackdrop);
    RectTransform& art = MakeRect(_world, "Creative", screen, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                  {0, 80}, {900, 900});
    AddImage(art, kCreative, false);
    _title = &AddLabel(_world, "Title", art, "", 72);
    RectTransform& countdownRect =
        MakeRect(_world, "Countdown", screen, {0, 1}, {0, 1}, {0, 1}, {40, -40}, {520, 110});
    auto& countdown = countdownRect.gameObject().AddComponent<Text>();
    countdown.fontSize = 52;
    countdown.alignment = TextAnchor::MiddleLeft;
    countdown.color = kWhite;
    countdown.raycastTarget = false;
    _countdown = &countdown;

    RectTransform& learnMore = MakeRect(_world, "LearnMore", screen, {0.5f, 0}, {0.5f, 0}, {0.5f, 0},
                                        {0, 220}, {620, 150});
    AddImage(learnMore, kLearnMoreColor);
    AddLabel(_world, "Label", learnMore, "LEARN MORE", 52);
    learnMore.gameObject().AddComponent<Button>().onClick.Add(this, &MediationAdView::OnLearnMore);

    RectTransform& close = MakeRect(_world, "Close", screen, {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {150, 150});
    AddImage(close, kCloseColor);
    AddLabel(_world, "Label", close, "X", 64);
    close.gameObject().AddComponent<Button>().onClick.Add(this, &MediationAdView::OnClose);
    _close = &close.gameObject();
    screen.gameObject().SetActive(false);
    _fullScreen = &screen.gameObject();
}

void MediationAdView::OnAfterLateUpdate() {
    MediationStandIn* network = _world.FindSystem<MediationStandIn>();
    const bool wanted = network != nullptr && (network->currentAd() != nullptr || network->banner().visible ||
                                               network->crossPromo().visible);
    // Made on first need, and again should a scene change or a test have removed it.
    if (!_canvas || _canvas->IsDestroyPending() || !_fullScreen || !_banner || !_crossPromo) {
        // With _adShown still set, an advertisement has gone whose close event is not yet traced.
        // The method then carries on and rebuilds, because the Sync methods use the canvas objects
        // without checking them.
        if (!wanted && !_adShown) return;
        // Reached with a live canvas when one of its parts is missing; the remains are removed so
        // that two canvases do not overlap.
        if (GameObject* old = _canvas.Get(); old != nullptr && !old->IsDestroyPending()) _world.Destroy(old);
        Build();
    }
    SyncFullScreen(network);
    SyncBanner(network);
    SyncCrossPromo(network);
    // Texts and colours changed after the UI system wrote this frame's list; have it written again.
    if (wanted || _wasWanted) _world.GetSystem<UISystem>().MarkChanged();
    // Remembered so that the first frame with nothing to show still marks a change; otherwise the
    // last advertisement could stay in the list already written.
    _wasWanted = wanted;
}

// Follows the network's current advertisement and uses _adShown to spot the change between shown
// and gone, so the trace events are not repeated on every frame.
void MediationAdView::SyncFullScreen(MediationStandIn* network) {
    const FullScreenAd* ad = network != nullptr ? network->currentAd() : nullptr;
    if (ad == nullptr) {
        if (_adShown) {
            // It may have ended and closed within one frame: ask the network how it went.
            const FullScreenAd* closed = network != nullptr ? network->lastClosedAd() : nullptr;
            // _shownCompleted dates from the last sync that saw the advertisement, so it serves
            // only when the network or its closed record cannot be had.
            const bool completed = closed != nullptr ? closed->completed : _shownCompleted;
            Trace::Emit("ad", "action", "close", "name", _shownFormat, "completed", completed);
            _adShown = false;
        }
        _fullScreen->SetActive(false);
        return;
    }
    if (!_adShown) {
        // Kept for the close event, when the current advertisement can no longer be asked.
        _shownFormat = ToString(ad->format);
        Trace::Emit("ad", "action", "show", "name", _shownFormat, "title", ad->title);
        _adShown = true;
    }
    _shownCompleted = ad->completed;
    _fullScreen->SetActive(true);
    _title->SetText(ad->title);
    _countdown->SetText(Countdown(*ad));
    // With the default settings an interstitial gets its button after 3 of its 5 seconds, and a
    // rewarded advertisement has it from the start.
    _close->SetActive(ad->closeButtonVisible());
}

void MediationAdView::SyncBanner(MediationStandIn* network) {
    const bool visible = network != nullptr && network->banner().visible;
    // Set before the early return, so a banner the network has hidden, or whose network is gone,
    // leaves the screen.
    _banner->SetActive(visible);
    if (!visible) return;
    const BannerView& banner = network->banner();
    const Screen& screen = _world.GetSystem<Input>().screen();
    const CanvasScaler* scaler = _canvas->GetComponent<CanvasScaler>();
    // Display pixels per canvas unit. At a scale of 1.5 a banner of 150 pixels becomes 100 units
    // high; its width delta stays 0 because the anchors already span the screen.
    const float scale =
        scaler != nullptr ? scaler->ComputeScaleFactor({float(screen.width()), float(screen.height())}) : 1.f;
    // The network gives its height in display pixels.
    _bannerRect->SetSizeDelta({0, banner.height / scale});
    const MediationColor& c = banner.backgroundColor;
    _bannerBackground->color = {c[0], c[1], c[2], c[3]};
}

void MediationAdView::SyncCrossPromo(MediationStandIn* network) {
    const bool visible = network != nullptr && network->crossPromo().visible;
    _crossPromo->SetActive(visible);
    if (!visible) return;
    const CrossPromoView& promo = network->crossPromo();
    const Screen& screen = _world.GetSystem<Input>().screen();
    const CanvasScaler* scaler = _canvas->GetComponent<CanvasScaler>();
    const glm::vec2 pixels{float(screen.width()), float(screen.height())};
    const float scale = scaler != nullptr ? scaler->ComputeScaleFactor(pixels) : 1.f;
    // The screen in canvas units: 1620 x 2880 pixels at a scale of 1.5 is 1080 x 1920, which makes
    // side 1080.
    const glm::vec2 units = pixels / scale;
    const float side = std::min(units.x, units.y);
    // x and y place the top-left corner, from the left and from the top; the size is against the
    // shorter side of the screen.
    _crossPromoRect->SetAnchoredPosition({promo.xPercent / 100 * units.x, -promo.yPercent / 100 * units.y});
    // Using one side for both directions keeps equal percentages square: 25 by 25 on a side of
    // 1080 is 270 x 270 units, in portrait or landscape.
    _crossPromoRect->SetSizeDelta({promo.widthPercent / 100 * side, promo.heightPercent / 100 * side});
    // The sign is flipped between the network's degrees and the canvas angle. The pivot is the
    // top-left corner, so the rectangle turns about the point placed above.
    _crossPromoRect->SetLocalEulerAngles({0, 0, -promo.rotation});
}

// Hides nothing itself; the next sync finds no current advertisement, switches the screen off and
// traces the close. A press that comes after the advertisement has ended is harmless, as
// CloseCurrentAd then just returns false.
void MediationAdView::OnClose() {
    if (MediationStandIn* network = _world.FindSystem<MediationStandIn>()) network->CloseCurrentAd();
}

// Reports the tap to the network and leaves the view as it is; the advertisement stays up for as
// long as the network keeps it current.
void MediationAdView::OnLearnMore() {
    if (MediationStandIn* network = _world.FindSystem<MediationStandIn>()) network->ClickCurrentAd();
}

}  // namespace engine
