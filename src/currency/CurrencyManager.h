#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/di/Injectable.h"
#include "engine/serial/TypeRegistry.h"

namespace Data {
class GameData;
}
namespace Signals {
class GameSignals;
}

namespace Manager {

/// The only writer of the money and star balances (in the saved game data; saving is left to the save
/// points). It also turns kills into pickups thrown on the floor and flies them to the counters when a
/// stage ends.
class CurrencyManager : public engine::Component, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(CurrencyManager);

    void InjectDependencies(engine::di::Container& container) override;
    void Init(Data::GameData& gameData, Signals::GameSignals& gameSignals);

    void AddCurrency(int currency);
    /// No affordability check: callers check first.
    void SpendCurrency(int currency);
    int GetCurrency() const;
    void AddStarCurrency(int amount);
    void SpendStarCurrency(int amount);
    int GetStarCurrency() const;

    /// Flies every thrown coin to the money counter, crediting 1 per coin; `onComplete` runs when the
    /// last one arrived (at once when there is none).
    void CollectAllCurrenciesWithAnim(std::function<void()> onComplete);
    /// The same for the thrown stars.
    void CollectAllStarsWithAnim(std::function<void()> onComplete);

    static void Describe(engine::Fields&) {}

private:
    Data::GameData* _gameData = nullptr;
    Signals::GameSignals* _gameSignals = nullptr;
};

}  // namespace Manager
