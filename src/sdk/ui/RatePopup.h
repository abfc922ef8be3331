#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class World;
}  // namespace engine

namespace Quillora {

/// The SDK's rating pop-up ("RateCanvas"): five stars and "No thanks". Four or more stars open the
/// app's store page; any answer closes it.
class RatePopup : public engine::Component {
public:
    static constexpr int starCount = 5;
    static constexpr int storePageStars = 4;

    /// The store page opened for good ratings (a deployment setting; the application's identifier).
    std::string appId;
    engine::Ref<engine::Button> starButtons[starCount];
    engine::Ref<engine::Button> noThanksButton;

    /// Builds the pop-up unless one is already open; returns the open one.
    static RatePopup& Show(engine::World& world);
    /// The open pop-up, or null.
    static RatePopup* Current();

    void StarClicked(int stars);
    void NoThanksClicked();

    void Awake() override;
    void OnDestroy() override;

private:
    void Close();
};

}  // namespace Quillora
