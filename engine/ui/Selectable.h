#pragma once
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/serial/TypeNames.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

class Fields;

class Graphic;

/// Colours a Selectable's target graphic takes in each state (multiplied into its tint).
struct ColorBlock {
    glm::vec4 normalColor{1, 1, 1, 1};
    glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// Multiplies every state colour.
    float colorMultiplier = 1;
    static void Describe(Fields& f);
};

/// Base of the controls (Button, Toggle): an interactable flag, pointer-inside and pressed state, and a
/// colour transition on a target graphic (the Graphic on the same object unless set). Transitions are
/// instant; fades are left to the tween library.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    PRIMAL_COMPONENT(Selectable);
    /// Content fields (registered by RegisterUITypes).
    static void Describe(Fields& f);

    enum class Transition { None, ColorTint };
    enum class State { Normal, Highlighted, Pressed, Disabled };

    Selectable() = default;
    /// A copy (Instantiate) is not pressed or hovered, whatever the original is.
    Selectable(const Selectable& other)
        : Component(other),
          transition(other.transition),
          colors(other.colors),
          targetGraphic(other.targetGraphic),
          _interactable(other._interactable) {}

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

    bool interactable() const { return _interactable; }
    void SetInteractable(bool value);
    /// The own flag and every CanvasGroup above allow interaction.
    bool IsInteractable() const;
    bool isPointerInside() const { return _pointerInside; }
    /// A pointer pressed on it and has not been released.
    bool isPointerDown() const { return _pressPointer >= 0; }
    State currentState() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerEnter(const PointerEventData& data) override;
    void OnPointerExit(const PointerEventData& data) override;

protected:
    /// A press by this pointer began / ended (release, cancel, disable, loss of interactability).
    virtual void OnPressBegan() {}
    virtual void OnPressEnded() {}
    /// Ends a running press (a press on a control that stops being usable must not stay down).
    void EndPress();
    void UpdateVisual();

private:
    friend class UISystem;
    /// Told by the UI system's walk whether the canvas groups above allow interaction.
    void RefreshGroupState(bool groupsAllow);

    bool _interactable = true;
    bool _groupsAllow = true;
    bool _pointerInside = false;
    int _pressPointer = -1;
};

}  // namespace engine
