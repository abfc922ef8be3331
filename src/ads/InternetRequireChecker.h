#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/di/Injectable.h"
#include "engine/serial/PrefabRef.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
}
namespace engine::di {
class Container;
}
namespace UI {
class InternetRequirePanel;
class UIManager;
}  // namespace UI

namespace Manager {

/// The connectivity gate of a level scene: 2 s of real time after start, when the last probe did not
/// reach the probe address, play stops ("no_internet" pause key) behind the no-internet panel until a
/// try again succeeds. While no panel shows it probes again every 30 s.
class InternetRequireChecker : public engine::Component, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(InternetRequireChecker);
    static void Describe(engine::Fields& f);

    /// The shipped probe address: a well-known public page over HTTPS.
    static constexpr const char* kDefaultProbeUrl = "https://example.com/";
    /// The probe address of the process (the program's --probe-url sets it). Empty switches the gate
    /// off: nothing is probed and play is never blocked.
    static std::string url;
    static constexpr const char* kPauseKey = "no_internet";
    static constexpr float kStartupWaitSeconds = 2;
    static constexpr float kPanelPollSeconds = 1;
    static constexpr float kProbeIntervalSeconds = 30;
    /// A probe that hangs would otherwise keep a try again running, and the player stuck, for ever.
    static constexpr float kProbeTimeoutSeconds = 10;

    InternetRequireChecker() = default;
    /// A copy has the template only; it makes its own panel and routines.
    InternetRequireChecker(const InternetRequireChecker& other)
        : engine::Component(other), engine::di::IInjectable(other),
          pfInternetRequirePanel(other.pfInternetRequirePanel) {}

    engine::PrefabRef pfInternetRequirePanel;

    void InjectDependencies(engine::di::Container& container) override;
    void Init(UI::UIManager& uiManager);
    void Start() override;
    void OnDestroy() override;

    /// The panel's try-again button: starts a probe unless one from a tap is still running.
    void InternetRequirePanelOnOnClickTryAgain();

    /// The panel while it is shown, else null.
    UI::InternetRequirePanel* internetRequirePanel() const;
    bool isTryAgainRunning() const { return _tryAgainRunning; }
    /// The result of the last completed probe, for the whole process.
    static bool isInternetReachable() { return _isInternetReachable; }
    /// A new process: unreachable, the shipped address.
    static void ResetForTests();

private:
    engine::Routine Gate();
    engine::Routine ProbeLoop();
    engine::Routine TryAgain();
    void ShowPanel();
    void ClosePanel();

    static bool _isInternetReachable;
    engine::Ref<UI::InternetRequirePanel> _internetRequirePanel;
    engine::Ref<UI::UIManager> _uiManager;
    engine::di::Container* _objectResolver = nullptr;
    engine::RoutineHandle _tryAgainRoutine;
    bool _tryAgainRunning = false;
};

}  // namespace Manager
