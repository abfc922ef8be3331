#pragma once
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/di/Injectable.h"
#include "engine/serial/PrefabRef.h"
#include "engine/serial/TypeRegistry.h"

namespace Data {
class GameData;
}
namespace Signals {
class GameSignals;
}
namespace Target {
class BaseEntity;
class Enemy;
}  // namespace Target

namespace Manager {

/// The only writer of the money and star balances (in the saved game data; saving is left to the save
/// points). It also turns kills and head shots into coin and star pickups thrown on the floor, and
/// flies them to the counters when a stage ends, crediting 1 per pickup.
class CurrencyManager : public engine::Component, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(CurrencyManager);

    /// Coin and star pickup templates.
    engine::PrefabRef pfMoney;
    engine::PrefabRef pfStar;

    CurrencyManager() = default;
    CurrencyManager(const CurrencyManager& other)
        : engine::Component(other), engine::di::IInjectable(other), pfMoney(other.pfMoney), pfStar(other.pfStar) {}

    void InjectDependencies(engine::di::Container& container) override;
    void Init(Data::GameData& gameData, Signals::GameSignals& gameSignals);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void AddCurrency(int currency);
    /// No affordability check: callers check first.
    void SpendCurrency(int currency);
    int GetCurrency() const;
    int GetExchangeCurrency() const;
    void AddExchangeCurrency(int amount);
    void SetExchangeCurrency(int value);
    void AddStarCurrency(int amount);
    void SpendStarCurrency(int amount);
    int GetStarCurrency() const;

    /// Throws `amount` star pickups from `spawnPos` (cage rescues).
    void AddStar(const glm::vec3& spawnPos, int amount);
    /// Height of the "Floor" below `from` relative to it (0 when there is none within 100 units).
    float GetGroundOffset(const glm::vec3& from);

    /// Flies every thrown coin to the money counter, crediting 1 per coin on arrival; `onComplete`
    /// runs (n − 1) × 0.0075 + 1 s of real time later, when the coins are gone.
    void CollectAllCurrenciesWithAnim(std::function<void()> onComplete);
    /// The same for the thrown stars.
    void CollectAllStarsWithAnim(std::function<void()> onComplete);

    const std::vector<engine::Ref<engine::GameObject>>& spawnedCurrencies() const { return _spawnedCurrencies; }
    const std::vector<engine::Ref<engine::GameObject>>& spawnedStars() const { return _spawnedStars; }

    /// Where the counters would be: the HUD is not built yet, so pickups fly to these viewport points,
    /// 5 units in front of the camera.
    static constexpr float kCounterDistance = 5;
    static constexpr float kPickupStagger = 0.0075f;
    static constexpr float kHeadShotStarGap = 0.1f;

    static void Describe(engine::Fields& f);

private:
    struct PendingThrow {
        glm::vec3 from{0};
        int count = 0;
        bool star = false;
        float startOffset = 0;
        long frame = 0;
    };
    struct Collection {
        bool star = false;
        double endTime = 0;
        std::function<void()> onComplete;
    };

    void OnEnemyDied(Target::BaseEntity* entity);
    void OnHeadShot(Target::Enemy* enemy, glm::vec3 hitPoint);
    void QueueThrow(const glm::vec3& from, int count, bool star, float startOffset);
    void Throw(const PendingThrow& pending);
    void Collect(bool star, std::function<void()> onComplete);
    glm::vec3 CounterPoint(bool star, const glm::vec3& fallback) const;
    void Credit(bool star);

    Data::GameData* _gameData = nullptr;
    Signals::GameSignals* _gameSignals = nullptr;
    std::vector<engine::Ref<engine::GameObject>> _spawnedCurrencies;
    std::vector<engine::Ref<engine::GameObject>> _spawnedStars;
    std::vector<PendingThrow> _pendingThrows;
    std::vector<Collection> _collections;
    engine::Ref<engine::Camera> _mainCamera;
    double _tempNextHapticTime = 0;
    double _nextValidHeadShotStarAddTime = 0;
};

}  // namespace Manager
