/*
 * Gates play on a web probe. Injection supplies the UI manager and container, then Start runs
 * Gate, which launches ProbeLoop, waits briefly and shows the panel if no probe has succeeded. The
 * panel holds a pause key until TryAgain gets through and ClosePanel releases it. The probe result
 * is static and shared by the process, while the panel and routines belong to the instance.
 */
#include "src/ads/InternetRequireChecker.h"

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/di/LifetimeScope.h"
#include "engine/net/WebRequest.h"
#include "engine/serial/Fields.h"
#include "src/ads/InternetRequirePanel.h"
#include "src/core/GameSpeed.h"
#include "src/ui/UIManager.h"

namespace Manager {
namespace {

// One GET of the probe address; true when it came back without error (an error status counts as one).
bool Reached(const engine::WebResult& result) {
    return result.ok();
}

}  // namespace

std::string InternetRequireChecker::url = kDefaultProbeUrl;
bool InternetRequireChecker::_isInternetReachable = false;

void InternetRequireChecker::Describe(engine::Fields& f) {
    f.Field("pfInternetRequirePanel", &InternetRequireChecker::pfInternetRequirePanel);
}

void InternetRequireChecker::InjectDependencies(engine::di::Container& container) {
    // Kept beyond injection because the panel is created later and ShowPanel has to inject it
    // then.
    _objectResolver = &container;
    container.Call(this, &InternetRequireChecker::Init);
}

void InternetRequireChecker::Init(UI::UIManager& uiManager) {
    _uiManager = &uiManager;
}

void InternetRequireChecker::Start() {
    // Checked once, at start: an address set later does not start the gate for this instance.
    if (url.empty()) {
        engine::Debug::Log("InternetRequireChecker: no probe address; play is not gated on the connection");
        return;
    }
    StartRoutine(Gate());
}

void InternetRequireChecker::OnDestroy() {
    StopAllRoutines();
    // A panel that outlives this component would otherwise call back into a destroyed object.
    if (UI::InternetRequirePanel* panel = _internetRequirePanel.Get())
        panel->OnClickTryAgain.Remove(this, &InternetRequireChecker::InternetRequirePanelOnOnClickTryAgain);
}

UI::InternetRequirePanel* InternetRequireChecker::internetRequirePanel() const {
    return _internetRequirePanel.Get();
}

// Runs once per Start. Later failures in ProbeLoop only update the flag and do not bring up the
// panel.
engine::Routine InternetRequireChecker::Gate() {
    // Started before the wait so that the first probe has those 2 seconds to finish. With a 10
    // second timeout, one that answers after 3 seconds comes too late to prevent the panel.
    StartRoutine(ProbeLoop());
    co_await engine::WaitForSecondsRealtime{kStartupWaitSeconds};
    // A probe still on its way counts as unreachable.
    if (_isInternetReachable) co_return;
    ShowPanel();
}

engine::Routine InternetRequireChecker::ProbeLoop() {
    for (;;) {
        while (_internetRequirePanel) co_await engine::WaitForSecondsRealtime{kPanelPollSeconds};
        engine::WebRequest request = engine::WebRequest::Get(url);
        request.SetTimeout(kProbeTimeoutSeconds);
        const engine::WebResult result = co_await request.Send(*this);
        _isInternetReachable = Reached(result);
        // The pause follows the answer, so a probe that times out puts about 40 seconds between
        // two starts.
        co_await engine::WaitForSecondsRealtime{kProbeIntervalSeconds};
    }
}

void InternetRequireChecker::ShowPanel() {
    UI::UIManager* uiManager = _uiManager.Get();
    engine::Transform* parent = uiManager != nullptr ? uiManager->uiRoot() : nullptr;
    if (!pfInternetRequirePanel || parent == nullptr || _objectResolver == nullptr) {
        // Freezing play without a panel to lift it would leave the player stuck for good.
        engine::Debug::LogError(std::string("InternetRequireChecker '") + gameObject().name +
                                "': no internet, but " +
                                (!pfInternetRequirePanel ? "pfInternetRequirePanel names no template"
                                                         : "there is no UI root to show the panel on") +
                                "; play goes on");
        return;
    }
    engine::World& w = world();
    engine::GameObject* copy = nullptr;
    {
        // Injected before it wakes, as the panel manager does with its panels.
        w.BeginAwakeBatch();
        // Ends the batch when the scope is left, even by an exception, so the world is not left
        // with an open batch. It also means the batch is over before the panel is looked up below.
        struct End {
            engine::World& w;
            ~End() { w.EndAwakeBatch(); }
        } end{w};
        copy = pfInternetRequirePanel.Instantiate(w, parent);
        if (copy != nullptr) {
            try {
                engine::di::InjectTree(*copy, *_objectResolver);
            } catch (const engine::di::DiError& e) {
                // A failed injection is only logged; the panel is still shown if the copy contains
                // one.
                engine::Debug::LogError("InternetRequireChecker: the panel '" + pfInternetRequirePanel.path() +
                                        "': " + e.what());
            }
        }
    }
    UI::InternetRequirePanel* panel =
        copy != nullptr ? copy->GetComponentInChildren<UI::InternetRequirePanel>(true) : nullptr;
    if (panel == nullptr) {
        engine::Debug::LogError("InternetRequireChecker: the template '" + pfInternetRequirePanel.path() +
                                "' has no InternetRequirePanel; play goes on");
        // Without this, the unusable copy would stay under the UI root.
        if (copy != nullptr) engine::Destroy(*copy);
        return;
    }
    // Pausing waits until a panel is known to exist, so each early return above leaves play
    // running.
    GameSpeed::AddPauseKey(kPauseKey);
    _internetRequirePanel = panel;
    panel->OnClickTryAgain.Add(this, &InternetRequireChecker::InternetRequirePanelOnOnClickTryAgain);
}

void InternetRequireChecker::ClosePanel() {
    // Released outside the panel check, so play resumes even if the panel has already been
    // destroyed by something else.
    GameSpeed::RemovePauseKey(kPauseKey);
    if (UI::InternetRequirePanel* panel = _internetRequirePanel.Get()) {
        panel->OnClickTryAgain.Remove(this, &InternetRequireChecker::InternetRequirePanelOnOnClickTryAgain);
        engine::Destroy(panel->gameObject());
    }
    // An empty reference lets ProbeLoop leave its one second poll and start probing again.
    _internetRequirePanel = nullptr;
}

void InternetRequireChecker::InternetRequirePanelOnOnClickTryAgain() {
    // Further taps are dropped while a probe is running, so probes do not pile up.
    if (_tryAgainRunning) return;
    // Set before the start: a routine that ends at once must still be able to clear it.
    _tryAgainRunning = true;
    _tryAgainRoutine = StartRoutine(TryAgain());
}

engine::Routine InternetRequireChecker::TryAgain() {
    engine::WebRequest request = engine::WebRequest::Get(url);
    request.SetTimeout(kProbeTimeoutSeconds);
    const engine::WebResult result = co_await request.Send(*this);
    _isInternetReachable = Reached(result);
    // On failure the panel and the pause key stay, and clearing the flag below lets the player tap
    // again. Closing destroys the panel's object only; this routine runs on the checker and
    // continues.
    if (_isInternetReachable) ClosePanel();
    _tryAgainRoutine = {};
    _tryAgainRunning = false;
}

void InternetRequireChecker::ResetForTests() {
    _isInternetReachable = false;
    url = kDefaultProbeUrl;
}

}  // namespace Manager
