#include "src/currency/CurrencyManager.h"

#include "engine/di/Container.h"
#include "src/core/GameSignals.h"
#include "src/progression/GameData.h"

namespace Manager {

void CurrencyManager::InjectDependencies(engine::di::Container& container) {
    container.Call(this, &CurrencyManager::Init);
}

void CurrencyManager::Init(Data::GameData& gameData, Signals::GameSignals& gameSignals) {
    _gameData = &gameData;
    _gameSignals = &gameSignals;
}

void CurrencyManager::AddCurrency(int currency) {
    if (!_gameData) return;
    _gameData->currency += currency;
    if (_gameSignals) _gameSignals->OnPlayerCurrencyChanged.Invoke(currency);
}

void CurrencyManager::SpendCurrency(int currency) {
    if (!_gameData) return;
    _gameData->currency -= currency;
    if (_gameSignals) _gameSignals->OnPlayerCurrencyChanged.Invoke(-currency);
}

int CurrencyManager::GetCurrency() const { return _gameData ? _gameData->currency : 0; }

void CurrencyManager::AddStarCurrency(int amount) {
    if (!_gameData) return;
    _gameData->currencyStar += amount;
    if (_gameSignals) _gameSignals->OnPlayerCurrencyStarChanged.Invoke(_gameData->currencyStar);
}

void CurrencyManager::SpendStarCurrency(int amount) {
    if (!_gameData) return;
    _gameData->currencyStar -= amount;
    if (_gameSignals) _gameSignals->OnPlayerCurrencyStarChanged.Invoke(_gameData->currencyStar);
}

int CurrencyManager::GetStarCurrency() const { return _gameData ? _gameData->currencyStar : 0; }

void CurrencyManager::CollectAllCurrenciesWithAnim(std::function<void()> onComplete) {
    if (onComplete) onComplete();
}

void CurrencyManager::CollectAllStarsWithAnim(std::function<void()> onComplete) {
    if (onComplete) onComplete();
}

}  // namespace Manager
