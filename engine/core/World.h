#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace engine {

class World;

/// An engine service stepped by the frame loop (physics, tweens, input, ...). Created on first use
/// through World::GetSystem<T>() with a constructor taking World&.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    /// Before Start and the fixed steps: input is read here.
    virtual void OnInput() {}
    /// After each round of FixedUpdate: the physics step and its callbacks.
    virtual void OnFixedStep(float fixedDeltaTime) { (void)fixedDeltaTime; }
    /// After Update and routines: tweens.
    virtual void OnAfterRoutines() {}
    /// After LateUpdate: camera rig, UI layout.
    virtual void OnAfterLateUpdate() {}
    /// After destroys and scene switches; the frame is complete.
    virtual void OnEndOfFrame() {}
    /// A game object is about to be destroyed (already disabled, OnDestroy called).
    virtual void OnGameObjectDestroyed(GameObject& gameObject) { (void)gameObject; }
};

/// Maps original objects to their copies during Instantiate.
using CloneMap = std::unordered_map<std::uint64_t, Object*>;
inline std::uint64_t CloneKey(ObjectId id) { return (std::uint64_t(id.generation) << 32) | id.index; }

/// The whole running game: scenes, the frame loop, time, the generator, routines and systems.
/// One thread only.
class World {
public:
    /// Real time comes from the clock (a steady clock when null); RunFrame(delta) bypasses it.
    explicit World(std::unique_ptr<Clock> clock = nullptr, std::uint64_t seed = 0x5EED);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time time;
    Random random;

    SceneManager& sceneManager() { return _sceneManager; }
    RoutineScheduler& routines() { return _routines; }
    Clock& clock() { return *_clock; }

    /// One frame; its real duration is read from the clock.
    void RunFrame();
    /// One frame of the given real duration in seconds.
    void RunFrame(float realDeltaSeconds);

    /// A new active object in the active scene, or under the parent.
    GameObject& CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
    /// Destroys at the end of the frame (or after `delay` seconds of game time). Twice is a no-op.
    void Destroy(Object* object, float delay = 0);
    /// Keeps a root object alive across scene loads.
    void DontDestroyOnLoad(GameObject& gameObject);
    /// Copies an object with its children and components; references inside the copied tree point
    /// at the copies. Awake runs once the whole copy exists.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);

    /// An active object by name or path ("Root/Child/Leaf").
    GameObject* Find(std::string_view path);
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        for (Scene* scene : _sceneManager.GetLoadedScenes())
            for (auto& root : scene->roots()) root->GetComponentsInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) {
        auto all = FindObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }

    template <class T>
    T& GetSystem() {
        for (auto& [type, system] : _systems)
            if (*type == typeid(T)) return static_cast<T&>(*system);
        auto created = std::make_unique<T>(*this);
        T& ref = *created;
        _systems.emplace_back(&typeid(T), std::move(created));
        return ref;
    }
    template <class T>
    T* FindSystem() {
        for (auto& [type, system] : _systems)
            if (*type == typeid(T)) return static_cast<T*>(system.get());
        return nullptr;
    }

    /// Defers Awake/OnEnable of everything created until the outermost End (scene and prefab loads).
    void BeginAwakeBatch() { ++_awakeBatch; }
    void EndAwakeBatch();

    /// Rewrites references of a copied component (installed by the content registry).
    using CloneRemapper = std::function<void(Component& copy, const CloneMap& map)>;
    static void SetCloneRemapper(CloneRemapper remapper);

    /// Components currently scheduled for Update (diagnostics and tests).
    std::size_t UpdateCount() const { return _update.size() - _updateHoles; }

private:
    friend class GameObject;
    friend class Component;
    friend class Scene;
    friend class SceneManager;

    void ActivateComponent(Component& c);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void Register(std::vector<Component*>& list, std::int32_t& slot, Component& c);
    void Unregister(std::vector<Component*>& list, std::int32_t& slot, std::size_t& holes);
    void CompactLists();
    void RunStarts();
    void ProcessDestroys();
    void DestroyNow(Object* object);
    void DestroyGameObjectNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    void DisableTree(GameObject& go);
    void DestroyCallbacks(GameObject& go);
    void DestroyAllIn(Scene& scene);
    GameObject& CloneTree(const GameObject& source, GameObject* parent, Scene* scene, CloneMap& map,
                          std::vector<Component*>& copies);
    void MarkPending(GameObject& go);
    /// By index over the count at the start: a system created meanwhile (GetSystem from a callback) joins
    /// the next walk instead of invalidating this one.
    template <class F>
    void ForEachSystem(F&& call) {
        const std::size_t count = _systems.size();
        for (std::size_t i = 0; i < count; ++i) call(*_systems[i].second);
    }

    std::unique_ptr<Clock> _clock;
    double _lastClock = 0;
    bool _clockStarted = false;
    double _fixedAccumulator = 0;

    std::vector<Component*> _update, _fixed, _late, _start;
    std::size_t _updateHoles = 0, _fixedHoles = 0, _lateHoles = 0;
    int _iterating = 0;

    int _awakeBatch = 0;
    std::vector<Ref<Component>> _pendingActivation;

    std::vector<ObjectId> _destroyQueue;
    struct Delayed {
        ObjectId id;
        double at;
    };
    std::vector<Delayed> _delayedDestroys;

    std::vector<std::pair<const std::type_info*, std::unique_ptr<WorldSystem>>> _systems;
    RoutineScheduler _routines{time};
    SceneManager _sceneManager{*this};
};

/// Convenience forms that find the world through the object.
void Destroy(GameObject& gameObject, float delay = 0);
void Destroy(Component& component, float delay = 0);
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
template <class T>
T& Instantiate(const T& component, Transform* parent = nullptr) {
    GameObject& copy = Instantiate(component.gameObject(), parent);
    return *copy.template GetComponent<T>();
}
void DontDestroyOnLoad(GameObject& gameObject);

}  // namespace engine
