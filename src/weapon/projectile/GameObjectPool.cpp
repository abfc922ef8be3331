/*
 * Recycles clones of template objects, with one stack of idle clones per template. Spawn takes the
 * most recently returned live clone or creates a new one; Pool deactivates a clone and puts it
 * back on the stack of the template named in its PoolKey. GeneratePool fills a stack ahead of time
 * by creating clones and pooling them at once. A single registered instance owns the stacks, and
 * without it Spawn still creates clones while Pool destroys them.
 */
#include "src/weapon/projectile/GameObjectPool.h"

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "src/weapon/projectile/PoolKey.h"

namespace Projectile {

bool GameObjectPool::canDebug = false;
engine::Ref<GameObjectPool> GameObjectPool::s_instance;

namespace {

void DebugLine(const char* what, const engine::GameObject& object) {
    // The text is built inside the test, so no string is assembled while debugging is off.
    if (GameObjectPool::canDebug) engine::Debug::Log(std::string(what) + object.name);
}

}  // namespace

void GameObjectPool::Awake() {
    // The first pool stays registered; a second one destroys its own game object.
    if (GameObjectPool* existing = s_instance.Get(); existing != nullptr && existing != this) {
        engine::Debug::LogError("GameObjectPool has already been created");
        engine::Destroy(gameObject());
        return;
    }
    s_instance = this;
}

void GameObjectPool::OnDestroy() {
    // A rejected duplicate also gets here, and must not unregister the pool that is in use.
    if (s_instance.Get() == this) s_instance.Reset();
}

GameObjectPool* GameObjectPool::Instance() {
    GameObjectPool* pool = s_instance.Get();
    // A pool waiting for destruction counts as absent, so no clone is parked in it any more.
    return pool != nullptr && !pool->IsDestroyPending() ? pool : nullptr;
}

std::uint64_t GameObjectPool::KeyOf(const engine::GameObject& original) {
    const engine::ObjectId id = original.GetId();
    // Generation in the high 32 bits, index in the low ones: generation 2 with index 5 gives
    // 0x200000005. An index reused under a new generation therefore gets its own stack. The cast
    // comes first so that the shift is done in 64 bits.
    return (static_cast<std::uint64_t>(id.generation) << 32) | id.index;
}

engine::Transform& GameObjectPool::Container() {
    engine::Transform* kept = container.Get();
    return kept != nullptr ? *kept : transform();
}

engine::GameObject& GameObjectPool::CreateClone(engine::GameObject& original, bool usePool) {
    // Cloned from an inactive template, the clone starts inactive and gets Awake only when the caller
    // activates it, with its place already set.
    const bool wasActive = original.activeSelf();
    original.SetActive(false);
    engine::GameObject& clone = engine::Instantiate(original);
    original.SetActive(wasActive);
    if (usePool) {
        auto* key = clone.GetComponent<PoolKey>();
        // A template may already carry a PoolKey that the clone brings along; it is reused, so
        // that the clone does not end up with two.
        if (key == nullptr) key = &clone.AddComponent<PoolKey>();
        key->original = &original;
        key->_idle = false;
    }
    return clone;
}

// The clone comes back inactive; the caller places it and then activates it. usePool matters only
// for a new clone, which without it is given no PoolKey; an idle clone is taken either way.
engine::GameObject* GameObjectPool::Spawn(engine::GameObject& original, bool usePool) {
    DebugLine("MnPool:Spawn:original:", original);
    GameObjectPool* pool = Instance();
    if (pool != nullptr) {
        auto found = pool->_dictionary.find(KeyOf(original));
        if (found != pool->_dictionary.end()) {
            auto& idle = found->second.idle;
            // Skips clones destroyed while idle (by a scene change or by hand).
            while (!idle.empty()) {
                engine::GameObject* clone = idle.back().Get();
                idle.pop_back();
                if (clone == nullptr || clone->IsDestroyPending()) continue;
                // Has to be cleared, or Pool would take the clone for one already returned and
                // ignore it.
                if (auto* key = clone->GetComponent<PoolKey>()) key->_idle = false;
                DebugLine("MnPool:Spawn:clone:", *clone);
                return clone;
            }
        }
    }
    DebugLine("MnPool:Instantiate:", original);
    engine::GameObject& clone = CreateClone(original, usePool);
    if (pool != nullptr) {
        // Counts warmed clones too: after GeneratePool with 10, an eleventh Spawn with none
        // returned logs clone 11.
        const int created = ++pool->_dictionary[KeyOf(original)].created;
        engine::Debug::LogWarning("GameObjectPool: no idle clone of '" + original.name + "', created clone " +
                                  std::to_string(created));
    }
    DebugLine("MnPool:Spawn:clone:", clone);
    return &clone;
}

engine::GameObject* GameObjectPool::Spawn(engine::World& world, const engine::PrefabRef& prefab, bool usePool) {
    engine::GameObject* original = prefab.Template(world);
    if (original == nullptr) {
        engine::Debug::LogError("GameObjectPool: cannot spawn '" + prefab.path() + "': the template is missing");
        return nullptr;
    }
    return Spawn(*original, usePool);
}

void GameObjectPool::Pool(engine::GameObject* clone) {
    if (clone == nullptr || clone->IsDestroyPending()) return;
    DebugLine("MnPool:Pool:", *clone);
    auto* key = clone->GetComponent<PoolKey>();
    // Returned twice, it would be handed out twice.
    if (key != nullptr && key->_idle) return;
    clone->SetActive(false);
    GameObjectPool* pool = Instance();
    engine::GameObject* original = key != nullptr ? key->original.Get() : nullptr;
    // Without a pool, a PoolKey or a living template there is no stack to return to, so the clone
    // is destroyed.
    if (pool == nullptr || original == nullptr) {
        engine::Destroy(*clone);
        return;
    }
    clone->transform().SetParent(&pool->Container(), false);
    key->_idle = true;
    pool->_dictionary[KeyOf(*original)].idle.emplace_back(clone);
}

void GameObjectPool::GeneratePool(engine::GameObject& original, int count) {
    GameObjectPool* pool = Instance();
    if (pool == nullptr) {
        engine::Debug::LogError("GameObjectPool: no pool to warm with '" + original.name + "'");
        return;
    }
    Stack& stack = pool->_dictionary[KeyOf(original)];
    // A negative count reserves nothing extra, and the loop below does not run.
    stack.idle.reserve(stack.idle.size() + static_cast<std::size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        engine::GameObject& clone = CreateClone(original, true);
        ++stack.created;
        // Goes through the normal return path, which finds the stack entry made above and marks
        // the clone idle.
        Pool(&clone);
    }
}

void GameObjectPool::GeneratePool(engine::World& world, const engine::PrefabRef& prefab, int count) {
    engine::GameObject* original = prefab.Template(world);
    if (original == nullptr) {
        engine::Debug::LogError("GameObjectPool: cannot warm '" + prefab.path() + "': the template is missing");
        return;
    }
    GeneratePool(*original, count);
}

std::size_t GameObjectPool::IdleCount(const engine::GameObject& original) const {
    auto found = _dictionary.find(KeyOf(original));
    if (found == _dictionary.end()) return 0;
    std::size_t live = 0;
    // Clones destroyed while idle keep their entry until Spawn pops it, so the stack size alone
    // could be too high.
    for (const auto& ref : found->second.idle) live += ref ? 1 : 0;
    return live;
}

// Counts clones made so far, whether in use, idle or since destroyed; the number does not go down.
int GameObjectPool::CreatedCount(const engine::GameObject& original) const {
    auto found = _dictionary.find(KeyOf(original));
    return found == _dictionary.end() ? 0 : found->second.created;
}

void GameObjectPool::Describe(engine::Fields& f) { f.Field("container", &GameObjectPool::container); }

}  // namespace Projectile
