/*
 * Keeps the money, exchange and star balances in GameData and runs the life of the pickups that
 * feed money and stars. A kill or head shot raises a signal, its handler queues a throw, and
 * Update spawns the pickups in a later frame and records them in one list per kind. Collect flies
 * a whole list to its counter, and each arrival credits 1. Once the collection's end time has
 * passed, Update destroys the pickups and runs the callback. Init has to come first: without
 * GameData the balance setters do nothing and the getters return 0.
 */
#include "src/currency/CurrencyManager.h"

#include <cmath>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/World.h"
#include "engine/core/Debug.h"
#include "engine/di/Container.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/platform/Haptics.h"
#include "engine/tween/TweenSystem.h"
#include "src/core/GameSignals.h"
#include "src/progression/GameData.h"
#include "src/target/Enemy.h"

namespace Manager {

namespace {
constexpr float kScatterSeconds = 0.5f;
constexpr float kCollectSeconds = 0.5f;
constexpr float kCollectTail = 1.0f;
constexpr float kHapticGap = 0.25f;
}  // namespace

void CurrencyManager::InjectDependencies(engine::di::Container& container) {
    container.Call(this, &CurrencyManager::Init);
}

void CurrencyManager::Init(Data::GameData& gameData, Signals::GameSignals& gameSignals) {
    // A repeated Init first leaves the old signals; otherwise one kill would be handled twice and
    // drop double.
    if (_gameSignals != nullptr) {
        _gameSignals->OnEnemyDied.RemoveAll(this);
        _gameSignals->OnHeadShot.RemoveAll(this);
    }
    _gameData = &gameData;
    _gameSignals = &gameSignals;
    _gameSignals->OnEnemyDied.Add(this, &CurrencyManager::OnEnemyDied);
    _gameSignals->OnHeadShot.Add(this, &CurrencyManager::OnHeadShot);
    _pendingThrows.reserve(16);
}

void CurrencyManager::Start() {
    // The camera that carries the brain is preferred, with the world's main camera as the
    // fallback.
    if (auto* brain = world().FindObjectOfType<engine::CameraBrain>()) _mainCamera = brain->GetComponent<engine::Camera>();
    if (!_mainCamera) _mainCamera = engine::Camera::main(world());
}

void CurrencyManager::OnDestroy() {
    // The handlers are bound to this object, so they must be removed before it goes.
    if (_gameSignals != nullptr) {
        _gameSignals->OnEnemyDied.RemoveAll(this);
        _gameSignals->OnHeadShot.RemoveAll(this);
    }
}

void CurrencyManager::AddCurrency(int currency) {
    if (!_gameData) return;
    _gameData->currency += currency;
    // Money listeners receive the change, negative when spending, not the new balance.
    if (_gameSignals) _gameSignals->OnPlayerCurrencyChanged.Invoke(currency);
}

void CurrencyManager::SpendCurrency(int currency) {
    if (!_gameData) return;
    _gameData->currency -= currency;
    if (_gameSignals) _gameSignals->OnPlayerCurrencyChanged.Invoke(-currency);
}

int CurrencyManager::GetCurrency() const { return _gameData ? _gameData->currency : 0; }

int CurrencyManager::GetExchangeCurrency() const { return _gameData ? _gameData->exchangeCurrency : 0; }

void CurrencyManager::AddExchangeCurrency(int amount) {
    if (_gameData) _gameData->exchangeCurrency += amount;
}

void CurrencyManager::SetExchangeCurrency(int value) {
    if (_gameData) _gameData->exchangeCurrency = value;
}

void CurrencyManager::AddStarCurrency(int amount) {
    if (!_gameData) return;
    _gameData->currencyStar += amount;
    // Unlike the money signal, this one carries the new total.
    if (_gameSignals) _gameSignals->OnPlayerCurrencyStarChanged.Invoke(_gameData->currencyStar);
}

void CurrencyManager::SpendStarCurrency(int amount) {
    if (!_gameData) return;
    _gameData->currencyStar -= amount;
    if (_gameSignals) _gameSignals->OnPlayerCurrencyStarChanged.Invoke(_gameData->currencyStar);
}

int CurrencyManager::GetStarCurrency() const { return _gameData ? _gameData->currencyStar : 0; }

// ---- throwing ----

void CurrencyManager::OnEnemyDied(Target::BaseEntity* entity) {
    // Other entities can die through the same signal, but only an Enemy has drop counts.
    auto* enemy = dynamic_cast<Target::Enemy*>(entity);
    if (enemy == nullptr) return;
    const glm::vec3 from = enemy->transform().position();
    if (enemy->dropMoneyCount != 0) QueueThrow(from, enemy->dropMoneyCount, false, 1);
    if (enemy->dropStarCount != 0) QueueThrow(from, enemy->dropStarCount, true, 1);
}

void CurrencyManager::OnHeadShot(Target::Enemy*, glm::vec3 hitPoint) {
    // Head shots less than 0.1 s of game time after the last rewarded one give no star, so several
    // hits at once yield a single pickup.
    if (time().time < _nextValidHeadShotStarAddTime) return;
    _nextValidHeadShotStarAddTime = time().time + kHeadShotStarGap;
    QueueThrow(hitPoint, 1, true, 1);
}

void CurrencyManager::AddStar(const glm::vec3& spawnPos, int amount) { QueueThrow(spawnPos, amount, true, 0); }

void CurrencyManager::QueueThrow(const glm::vec3& from, int count, bool star, float startOffset) {
    // Also stops negative drop counts, which pass the != 0 tests in OnEnemyDied.
    if (count <= 0) return;
    // Thrown one frame later, as a routine that waits a frame would.
    _pendingThrows.push_back({from, count, star, startOffset, time().frameCount});
}

float CurrencyManager::GetGroundOffset(const glm::vec3& from) {
    engine::RaycastHit hit;
    // Starting 5 units up also finds a floor slightly above the point. A floor at y 0 under a
    // point at y 1.5 gives -1.5.
    if (!engine::Physics::Raycast(world(), from + glm::vec3(0, 5, 0), glm::vec3(0, -1, 0), hit, 100,
                                  1 << engine::Layer::Floor))
        return 0;
    return hit.point.y - from.y;
}

void CurrencyManager::Throw(const PendingThrow& pending) {
    const engine::PrefabRef& prefab = pending.star ? pfStar : pfMoney;
    engine::GameObject* original = prefab.Template(world());
    if (original == nullptr) {
        engine::Debug::LogError(std::string("CurrencyManager: no ") + (pending.star ? "star" : "coin") +
                                " pickup template (" + (pending.star ? "pfStar" : "pfMoney") +
                                "); the drop is lost");
        return;
    }
    auto& tweens = world().GetSystem<engine::TweenSystem>();
    auto& random = world().random;
    const glm::vec3 s = pending.from;
    const float h = GetGroundOffset(s);
    auto& list = pending.star ? _spawnedStars : _spawnedCurrencies;
    for (int i = 0; i < pending.count; ++i) {
        engine::GameObject& pickup = engine::Instantiate(*original, &transform());
        pickup.SetActive(true);
        // Collect and the cleanup in Update reach the pickups only through this list.
        list.emplace_back(&pickup);
        engine::Transform& t = pickup.transform();
        t.SetPosition(s + glm::vec3(0, pending.startOffset, 0));
        const glm::vec2 c = random.InsideUnitCircle();
        // The landing point lies within 3 units of the source, measured horizontally.
        const glm::vec3 e = s + 3.f * glm::vec3(c.x, 0, c.y);
        // The peak rises with the distance to the floor: for h = -2 it lies 2 to 3.5 units above
        // the source.
        const float a = random.Range(0.25f * std::abs(h) + 1.5f, 0.25f * std::abs(h) + 3.f);
        const float T = kScatterSeconds;
        const glm::vec3 mid = (s + e) * 0.5f;
        // The arc is two halves of T each, one second in all. X and z run evenly to the midpoint
        // and on to the end, while y eases out up to the peak and then eases in down to the floor.
        // The second half's tweens are delayed by T so that they take over where the first half
        // stops.
        tweens.MoveX(t, mid.x, T).SetEase(engine::Ease::Linear);
        tweens.MoveZ(t, mid.z, T).SetEase(engine::Ease::Linear);
        tweens.MoveY(t, s.y + a, T).SetEase(engine::Ease::OutSine);
        tweens.MoveX(t, e.x, T).SetDelay(T).SetEase(engine::Ease::Linear);
        tweens.MoveZ(t, e.z, T).SetDelay(T).SetEase(engine::Ease::Linear);
        tweens.MoveY(t, s.y + h, T).SetDelay(T).SetEase(engine::Ease::InSine);
        // Eight turns of T / 8 last exactly T, so the pickup spins while rising and falls without
        // spinning.
        tweens.Rotate(t, glm::vec3(45, 45, 0), T / 8)
            .SetRelative()
            .SetEase(engine::Ease::Linear)
            .SetLoops(8, engine::LoopType::Incremental);
    }
}

void CurrencyManager::Update() {
    const long frame = time().frameCount;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _pendingThrows.size(); ++i) {
        // Throws queued during the current frame stay for the next one; the kept entries are moved
        // to the front in their original order.
        if (_pendingThrows[i].frame < frame) {
            // A copy, so that Throw holds no reference into the vector while it runs.
            const PendingThrow pending = _pendingThrows[i];
            Throw(pending);
        } else {
            _pendingThrows[kept++] = _pendingThrows[i];
        }
    }
    _pendingThrows.resize(kept);

    // Real time, matching the collect tweens, so a collection also finishes while the game is
    // frozen.
    const double now = time().unscaledTime;
    for (std::size_t i = 0; i < _collections.size();) {
        if (now < _collections[i].endTime) {
            ++i;
            continue;
        }
        // Taken out of the vector before the callback runs, because the callback may start another
        // collection and so grow the vector. The index stays put, as the next entry has moved into
        // this place.
        Collection done = std::move(_collections[i]);
        _collections.erase(_collections.begin() + std::ptrdiff_t(i));
        auto& list = done.star ? _spawnedStars : _spawnedCurrencies;
        for (auto& ref : list)
            if (engine::GameObject* go = ref.Get()) engine::Destroy(*go);
        list.clear();
        if (done.onComplete) done.onComplete();
    }
}

// ---- collecting ----

glm::vec3 CurrencyManager::CounterPoint(bool star, const glm::vec3& fallback) const {
    const engine::Camera* camera = _mainCamera.Get();
    // Without a camera the pickup simply flies 5 units straight up.
    if (camera == nullptr) return fallback + glm::vec3(0, kCounterDistance, 0);
    // The money counter sits top left, the star counter top right.
    const glm::vec2 viewport = star ? glm::vec2(0.85f, 0.92f) : glm::vec2(0.15f, 0.92f);
    return camera->ViewportPointToRay(viewport).GetPoint(kCounterDistance);
}

void CurrencyManager::Credit(bool star) {
    if (star) {
        AddStarCurrency(1);
    } else {
        AddCurrency(1);
    }
    // Arrivals are only milliseconds apart, so pulses are held at least 0.25 s of game time apart
    // instead of firing per pickup.
    if (time().time > _tempNextHapticTime) {
        engine::Haptics::Pulse(engine::HapticStrength::Medium);
        _tempNextHapticTime = time().time + kHapticGap;
    }
}

void CurrencyManager::Collect(bool star, std::function<void()> onComplete) {
    // Repeats the camera lookup if Start has not run yet or the camera has since gone.
    if (!_mainCamera) Start();
    auto& list = star ? _spawnedStars : _spawnedCurrencies;
    auto& tweens = world().GetSystem<engine::TweenSystem>();
    int index = 0;
    for (auto& ref : list) {
        engine::GameObject* go = ref.Get();
        // A pickup that is already gone earns nothing but keeps its slot in the stagger.
        if (go == nullptr) {
            ++index;
            continue;
        }
        engine::Transform& t = go->transform();
        // Ends a scatter still in progress, whose tweens would otherwise pull the position against
        // the flight.
        tweens.Kill(t);
        const float delay = float(index) * kPickupStagger;
        // Computed once at the start, so the flight does not follow a camera that moves later.
        const glm::vec3 target = CounterPoint(star, t.position());
        tweens.Scale(t, t.localScale() * 0.2f, kCollectSeconds).SetDelay(delay).SetUpdate(true);
        tweens.Rotate(t, glm::vec3(45, 45, 0), 0.1f)
            .SetRelative()
            .SetEase(engine::Ease::Linear)
            .SetLoops(5, engine::LoopType::Incremental)
            .SetDelay(delay)
            .SetUpdate(true);
        tweens.Move(t, target, kCollectSeconds)
            .SetDelay(delay)
            .SetUpdate(true)
            .OnComplete([this, star] { Credit(star); });
        ++index;
    }
    const int n = int(list.size());
    // The last flight lands 0.5 s after its delay, so the tail leaves another 0.5 s before the
    // pickups are destroyed. With 41 pickups the last delay is 0.3 s, the landing at 0.8 s and the
    // end at 1.3 s. An empty list still completes, after 0.9925 s.
    const double tail = double(n - 1) * kPickupStagger + kCollectTail;
    _collections.push_back({star, time().unscaledTime + tail, std::move(onComplete)});
}

void CurrencyManager::CollectAllCurrenciesWithAnim(std::function<void()> onComplete) {
    Collect(false, std::move(onComplete));
}

void CurrencyManager::CollectAllStarsWithAnim(std::function<void()> onComplete) { Collect(true, std::move(onComplete)); }

void CurrencyManager::Describe(engine::Fields& f) {
    f.Field("pfMoney", &CurrencyManager::pfMoney);
    f.Field("pfStar", &CurrencyManager::pfStar);
}

}  // namespace Manager
