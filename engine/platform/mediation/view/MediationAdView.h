#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace engine {

class Button;
class GameObject;
class Image;
class MediationStandIn;
class RectTransform;
class Text;

/// Shows what the stand-in ad network has on screen as UI of its own canvas, drawn above everything
/// else: the full-screen advertisement (title, countdown, a close button once the network allows it, a
/// "learn more" button), the banner strip at the bottom and the cross-promotion rectangle. Presses come
/// through the UI system like any other: the close button is the stand-in's CloseCurrentAd (a rewarded
/// advertisement pays only when it was watched to its end), "learn more" its ClickCurrentAd, and the
/// advertisement's backdrop keeps presses from the game beneath.
///
/// It follows the world's MediationStandIn after LateUpdate, before the draw list is read; with no
/// stand-in (a real SDK draws its own) it shows nothing. Obtain it with world.GetSystem<MediationAdView>().
class MediationAdView final : public WorldSystem {
public:
    /// Above the game's panels and the consent screen.
    static constexpr int sortingOrder = 2000;
    /// Name of the canvas object (root of the paths scenarios tap, e.g. "MediationAdView/FullScreen/Close").
    static constexpr const char* kCanvasName = "MediationAdView";

    explicit MediationAdView(World& world);

    void OnAfterLateUpdate() override;

    /// The canvas object, once anything was shown; null before.
    GameObject* canvas() const { return _canvas.Get(); }

private:
    void Build();
    void SyncFullScreen(MediationStandIn* network);
    void SyncBanner(MediationStandIn* network);
    void SyncCrossPromo(MediationStandIn* network);
    void OnClose();
    void OnLearnMore();

    World& _world;
    Ref<GameObject> _canvas;
    Ref<GameObject> _fullScreen;
    Ref<Text> _title;
    Ref<Text> _countdown;
    Ref<GameObject> _close;
    Ref<GameObject> _banner;
    Ref<Image> _bannerBackground;
    Ref<RectTransform> _bannerRect;
    Ref<GameObject> _crossPromo;
    Ref<RectTransform> _crossPromoRect;
    /// The advertisement shown last frame (its unit and title), for the trace lines.
    bool _adShown = false;
    std::string _shownFormat;
    bool _shownCompleted = false;
    bool _wasWanted = false;
};

}  // namespace engine
