#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/serial/EnumNames.h"
#include "engine/serial/TypeNames.h"
#include "engine/tween/Ease.h"

namespace engine {
class Fields;
}

namespace UI {

/// The side a hidden panel leaves towards.
enum class RevealAnimSide : int { UP = 0, RIGHT = 1, LEFT = 2, DOWN = 3 };
PRIMAL_ENUM_NAMES(RevealAnimSide, UP, RIGHT, LEFT, DOWN)

/// Slides a panel off the screen and back while fading its canvas group. Every tween runs on real time,
/// so panels animate while the game is paused.
class UIAnimation : public engine::Component {
public:
    PRIMAL_COMPONENT(UIAnimation);
    static void Describe(engine::Fields& f);

    /// Seconds before the slide in.
    float animDelay = 0;
    /// Ease of both slides.
    engine::Ease animEase = engine::Ease::OutQuad;
    /// Seconds of each slide.
    float animDur = 0.3f;
    RevealAnimSide revealAnim = RevealAnimSide::UP;
    /// Seconds of the fade.
    float alphaDuration = 0.2f;
    /// Seconds before the fade.
    float alphaDelay = 0;

    bool isVisible() const { return _isVisible; }
    /// The world position the panel was created at (where Show returns it).
    glm::vec3 originalPosition() const { return _orjPos; }

    void Awake() override;
    void OnDestroy() override;
    /// Fades in and slides back to the creation position; nothing when already visible.
    void Show();
    /// Fades out and slides half a screen towards revealAnim from where it is; nothing when hidden.
    void Hide();

private:
    glm::vec3 _orjPos{0};
    bool _isVisible = false;
};

}  // namespace UI
