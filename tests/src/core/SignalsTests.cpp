#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "src/core/GameSignals.h"

namespace {

// A subscriber as the game's components are: adds in Init, removes exactly its own in OnDestroy.
struct Subscriber : engine::Component {
    Signals::GameSignals* signals = nullptr;
    std::vector<int>* heard = nullptr;
    void Init(Signals::GameSignals& s, std::vector<int>& h) {
        signals = &s;
        heard = &h;
        s.OnPlayerCurrencyChanged.Add(this, &Subscriber::OnCurrency);
    }
    void OnDestroy() override {
        if (signals) signals->OnPlayerCurrencyChanged.Remove(this, &Subscriber::OnCurrency);
    }
    void OnCurrency(int delta) { heard->push_back(delta); }
};

}  // namespace

TEST(Signals, DestroyedSubscribersHearNothingAndEmptySlotsAreSilent) {
    Signals::GameSignals signals;
    std::vector<int> heard;
    engine::World world;
    auto& a = world.CreateGameObject("a").AddComponent<Subscriber>();
    auto& b = world.CreateGameObject("b").AddComponent<Subscriber>();
    a.Init(signals, heard);
    b.Init(signals, heard);
    signals.OnPlayerCurrencyChanged.Invoke(-25);  // spending carries a negative amount
    engine::Destroy(a);
    world.RunFrame(0.016f);
    signals.OnPlayerCurrencyChanged.Invoke(10);
    EXPECT_EQ(heard, (std::vector<int>{-25, -25, 10}));
    signals.StartGame.Invoke();
    signals.OnStageStarted.Invoke(nullptr, nullptr);  // stages without an enemy list
}
