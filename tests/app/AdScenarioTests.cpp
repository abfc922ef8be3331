// A headless run's advertisements end by time or by a scenario's tap on the network's close button.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameRunner.h"
#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "src/ads/AdManagerHelper.h"
#include "tests/app/HeadlessRun.h"

using apptest::HeadlessRun;
using nlohmann::json;

namespace {

// Shows an interstitial as soon as one is ready and logs when the gateway says it is over.
struct InterstitialAsker : engine::Component {
    bool asked = false;
    void Update() override {
        if (asked || !Manager::AdManagerHelper::IsInterstitialAvailable()) return;
        // Keeps the result of the call, so a refused show is tried again on the next Update.
        asked = Manager::AdManagerHelper::ShowInterstitial("1001", [] { engine::Debug::Log("interstitial over"); });
    }
};

struct Outcome {
    std::vector<std::string> adLines;
    bool over = false;
    // Stays -1 until the run returns its exit code.
    int code = -1;
    /// The run's console, for a failure message.
    std::string log;
};

// Takes the scenario steps as comma-separated JSON objects without the enclosing brackets, runs
// them in a scene that holds only the asker, and condenses the trace into an Outcome.
Outcome Play(const std::string& steps) {
    HeadlessRun run;
    run.options.scene = "ad_room";
    run.Script(R"({"steps": [)" + steps + "]}");
    Outcome result;
    result.code = run.Run([](engine::World& world) {
        world.sceneManager().RegisterScene("ad_room", [](engine::Scene& scene) {
            scene.CreateGameObject("asker").AddComponent<InterstitialAsker>();
        });
    });
    for (const json& l : run.Lines()) {
        // Gives "show INTER" when the line has no completed field, and "close INTER watched" or
        // "close INTER cut" when it has one.
        if (l["kind"] == "ad")
            result.adLines.push_back(l["action"].get<std::string>() + " " + l["name"].get<std::string>() +
                                     (l.contains("completed") ? (l["completed"].get<bool>() ? " watched" : " cut")
                                                              : ""));
        if (l["kind"] == "log" && l["text"] == "interstitial over") result.over = true;
    }
    for (const auto& line : run.log.lines) result.log += line.text + "\n";
    // The helper's state is static, so it is reset here to keep one run from affecting the next
    // test.
    Manager::AdManagerHelper::ResetForTests();
    return result;
}

}  // namespace

TEST(AdScenario, TheCloseButtonIsAScenarioTarget) {
    // The tap at 3.2 s falls just after the 3 s for which the close button is held back. The final
    // half second leaves time for the callback to log.
    const Outcome r = Play(R"(
        {"do": "wait", "trace": "ad", "name": "INTER", "contains": "\"show\"", "timeout": 20},
        {"do": "tap", "target": "MediationAdView/FullScreen/Close", "after": 3.2},
        {"do": "wait", "seconds": 0.5})");
    // Stops here on a failed run and prints its console, since the ad lines would mean little
    // then.
    ASSERT_EQ(r.code, primal::GameRunner::kExitOk) << r.log;
    EXPECT_EQ(r.adLines, (std::vector<std::string>{"show INTER", "close INTER cut"}));
    EXPECT_TRUE(r.over);
}

TEST(AdScenario, LeftAloneTheAdvertisementEndsWithItsCountdown) {
    // Nothing taps, so the close must come from the countdown. The second step fails the run if
    // the callback does not log within 10 s, which is why r.over needs no check.
    const Outcome r = Play(R"(
        {"do": "wait", "trace": "ad", "name": "INTER", "contains": "\"show\"", "timeout": 20},
        {"do": "wait", "trace": "log", "contains": "interstitial over", "timeout": 10})");
    ASSERT_EQ(r.code, primal::GameRunner::kExitOk) << r.log;
    EXPECT_EQ(r.adLines, (std::vector<std::string>{"show INTER", "close INTER watched"}));
}

TEST(AdScenario, ATapOnACloseButtonThatIsNotShownYetFailsTheStep) {
    // The same tap as in the first test but without the delay, so it comes before the button
    // exists and the step must fail.
    const Outcome r = Play(R"(
        {"do": "wait", "trace": "ad", "name": "INTER", "contains": "\"show\"", "timeout": 20},
        {"do": "tap", "target": "MediationAdView/FullScreen/Close"})");
    EXPECT_EQ(r.code, primal::GameRunner::kExitScenarioFailed) << "the interstitial's close button waits 3 s";
}
