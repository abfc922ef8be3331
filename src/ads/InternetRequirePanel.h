#pragma once
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "src/ui/BasePanel.h"

namespace engine {
class Button;
}

namespace UI {

/// The no-internet screen: blocks play until a try again finds the connection. Made and removed by the
/// connectivity gate, not by the panel manager.
class InternetRequirePanel : public BasePanel {
public:
    PRIMAL_COMPONENT(InternetRequirePanel);
    static void Describe(engine::Fields& f);

    InternetRequirePanel() = default;
    /// A copy has the authored fields and nobody listening.
    InternetRequirePanel(const InternetRequirePanel& other) : BasePanel(other), tryAgainButton(other.tryAgainButton) {}

    /// Its click is OnTryAgainClick.
    engine::Ref<engine::Button> tryAgainButton;
    engine::Event<> OnClickTryAgain;

    void OnEnable() override;
    void OnDisable() override;
    void OnTryAgainClick();
};

}  // namespace UI
