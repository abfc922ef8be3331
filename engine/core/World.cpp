/*
 * Runs the frame loop and the life cycle of game objects and their components. Enabling a
 * component puts it into per-callback lists and a start queue, which a frame walks in order:
 * input, starts, fixed steps, Update, routines, LateUpdate, then destruction and scene work.
 * Components remember their slot in each list, so removal blanks an entry and compaction waits
 * until no round is running. Destroy requests are queued by id and carried out at the end of the
 * frame. Cloning holds back Awake through a nested batch counter until the copied tree is
 * complete.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// One remapper serves all worlds in the process. The function-local static is built on first call,
// so it is ready even when set during static initialization.
World::CloneRemapper& Remapper() {
    static World::CloneRemapper remapper;
    return remapper;
}

// By index: a system may create another one (GetSystem) from inside the call, which grows the list.
template <class Systems, class Fn>
void EachSystem(Systems& systems, Fn fn) {
    for (std::size_t i = 0; i < systems.size(); ++i) fn(*systems[i].second);
}

// The count is taken up front, so components registered by a callback wait for the next round.
// Callers raise _iterating first: entries removed meanwhile become null instead of shifting, which
// keeps the index and the count valid.
template <class Hook>
void RunRound(std::vector<Component*>& list, Hook hook) {
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (c != nullptr && c->enabled()) hook(*c);
    }
}

}  // namespace

World::World(std::unique_ptr<Clock> clock, std::uint64_t seed)
    : random(seed), _clock(clock ? std::move(clock) : std::make_unique<SteadyClock>()) {}

World::~World() {
    // Objects go before the systems, because DestroyCallbacks still reports every destroyed game
    // object to them.
    DestroyAllIn(_sceneManager.GetActiveScene());
    DestroyAllIn(_sceneManager.dontDestroyOnLoadScene());
    _systems.clear();
}

void World::SetCloneRemapper(CloneRemapper remapper) { Remapper() = std::move(remapper); }

void World::RunFrame() {
    const double now = _clock->Now();
    // The first frame gets a delta of 0 instead of the clock's absolute reading.
    if (!_clockStarted) {
        _clockStarted = true;
        _lastClock = now;
    }
    const double delta = now - _lastClock;
    _lastClock = now;
    RunFrame(static_cast<float>(delta));
}

void World::RunFrame(float realDelta) {
    // The negated test also catches NaN, which a plain "< 0" would let through into the time
    // totals.
    if (!(realDelta >= 0)) realDelta = 0;
    time.realtimeSinceStartup += realDelta;
    // Only realtimeSinceStartup takes the full duration. With a 2 s hitch, a maximum of 0.1 and a
    // time scale of 0.5, real time grows by 2, unscaled time by 0.1 and game time by 0.05.
    const float capped = std::min(realDelta, time.maximumDeltaTime);
    ++time.frameCount;
    time.unscaledDeltaTime = capped;
    time.unscaledTime += capped;
    const float dt = capped * time.timeScale();
    time.deltaTime = dt;
    time.time += dt;

    EachSystem(_systems, [](WorldSystem& s) { s.OnInput(); });
    RunStarts();

    // Fixed steps follow game time: none at a time scale of 0, more at higher scales (capped).
    _fixedAccumulator += dt;
    const double step = time.fixedDeltaTime;
    int steps = 0;
    // The small tolerance lets a step run when rounding leaves the accumulator a hair short. With
    // a step of 0.02 and 0.05 accumulated, two steps run and about 0.01 carries over to the next
    // frame. A step of zero or less runs none.
    while (step > 0 && _fixedAccumulator + 1e-7 >= step && steps < time.maxFixedStepsPerFrame) {
        _fixedAccumulator -= step;
        ++steps;
        time.inFixedTimeStep = true;
        // FixedUpdate, OnFixedStep and the fixed-step routines read the step length as deltaTime;
        // the frame's own value is put back after each step.
        time.deltaTime = time.fixedDeltaTime;
        time.fixedTime += step;
        ++_iterating;
        RunRound(_fixed, [](Component& c) {
            // Components are listed from the moment they are enabled, so those still waiting for
            // Start are skipped here, as are those marked for destruction but not yet removed.
            if (c._started && !c._destroyPending && !c._ownerDestroyPending) c.FixedUpdate();
        });
        --_iterating;
        EachSystem(_systems, [this](WorldSystem& s) { s.OnFixedStep(time.fixedDeltaTime); });
        _routines.ResumeFixedStep();
        time.inFixedTimeStep = false;
        time.deltaTime = dt;
    }
    // When the step limit was hit, whole steps still owed are dropped so that a slow frame does
    // not burden later ones. With a step of 0.02 and a limit of 5, 0.25 accumulated leaves 0.15
    // after the loop and about 0.01 after this line.
    if (steps == time.maxFixedStepsPerFrame && _fixedAccumulator > step) _fixedAccumulator = std::fmod(_fixedAccumulator, step);
    CompactLists();

    ++_iterating;
    RunRound(_update, [](Component& c) {
        if (c._started && !c._destroyPending && !c._ownerDestroyPending) c.Update();
    });
    --_iterating;
    CompactLists();

    _routines.ResumeFrame();
    EachSystem(_systems, [](WorldSystem& s) { s.OnAfterRoutines(); });

    ++_iterating;
    RunRound(_late, [](Component& c) {
        if (c._started && !c._destroyPending && !c._ownerDestroyPending) c.LateUpdate();
    });
    --_iterating;
    CompactLists();
    EachSystem(_systems, [](WorldSystem& s) { s.OnAfterLateUpdate(); });

    ProcessDestroys();
    _sceneManager.ProcessEndOfFrame();
    // A second pass finishes whatever the scene work queued before the systems see the end of the
    // frame.
    ProcessDestroys();
    EachSystem(_systems, [](WorldSystem& s) { s.OnEndOfFrame(); });
}

// ---- lifecycle -------------------------------------------------------------------------------

void World::ActivateComponent(Component& c) {
    if (c._destroyPending) return;
    // While a batch is open the component is only noted; EndAwakeBatch calls back in here once the
    // counter reaches zero.
    if (_awakeBatch > 0) {
        _pendingActivation.emplace_back(&c);
        return;
    }
    if (!c._awoken) {
        c._awoken = true;
        c.Awake();
    }
    // Awake may have disabled, destroyed or deactivated the component, so every condition is read
    // afresh after it.
    if (c._enabled && !c._onEnableCalled && !c._destroyPending && c._gameObject->activeInHierarchy()) EnableComponent(c);
}

void World::EndAwakeBatch() {
    // An unmatched call is ignored, and an inner one only lowers the counter. It is zero before
    // the loop starts, so ActivateComponent acts at once instead of queueing the component again.
    if (_awakeBatch == 0 || --_awakeBatch > 0) return;
    // Awake/OnEnable may create objects of their own; those are handled in the same pass.
    for (std::size_t i = 0; i < _pendingActivation.size(); ++i) {
        Component* c = _pendingActivation[i].Get();
        if (c != nullptr && c->_gameObject->activeInHierarchy()) ActivateComponent(*c);
    }
    _pendingActivation.clear();
}

void World::EnableComponent(Component& c) {
    c._onEnableCalled = true;
    if (c._callbacks & Component::kUpdate) Register(_update, c._updateSlot, c);
    if (c._callbacks & Component::kFixedUpdate) Register(_fixed, c._fixedSlot, c);
    if (c._callbacks & Component::kLateUpdate) Register(_late, c._lateSlot, c);
    // A component gets one Start in its life: the slot test prevents a second queue entry, and
    // _started keeps a later re-enable from queueing it again.
    if (!c._started && c._startSlot < 0) {
        c._startSlot = static_cast<std::int32_t>(_start.size());
        _start.push_back(&c);
    }
    c.OnEnable();
}

void World::DisableComponent(Component& c) {
    // This flag pairs each OnDisable with an earlier OnEnable. It is cleared before the callback,
    // so a nested disable from inside OnDisable does nothing.
    if (!c._onEnableCalled) return;
    c._onEnableCalled = false;
    if (c._updateSlot >= 0) Unregister(_update, c._updateSlot, _updateHoles);
    if (c._fixedSlot >= 0) Unregister(_fixed, c._fixedSlot, _fixedHoles);
    if (c._lateSlot >= 0) Unregister(_late, c._lateSlot, _lateHoles);
    if (c._startSlot >= 0) {
        _start[static_cast<std::size_t>(c._startSlot)] = nullptr;
        c._startSlot = -1;
    }
    c.OnDisable();
}

void World::Register(std::vector<Component*>& list, std::int32_t& slot, Component& c) {
    if (slot >= 0) return;
    slot = static_cast<std::int32_t>(list.size());
    list.push_back(&c);
}

// The entry is blanked rather than erased, so the slots stored in other components stay correct
// and a running round keeps its place.
void World::Unregister(std::vector<Component*>& list, std::int32_t& slot, std::size_t& holes) {
    list[static_cast<std::size_t>(slot)] = nullptr;
    slot = -1;
    ++holes;
    if (_iterating == 0) CompactLists();
}

// Closes the gaps while keeping the order, and rewrites each moved component's slot. For example,
// [A, null, B] becomes [A, B] and B's slot changes from 2 to 1. It does nothing during a round,
// whose index would otherwise skip entries.
void World::CompactLists() {
    if (_iterating > 0) return;
    auto compact = [](std::vector<Component*>& list, std::size_t& holes, std::int32_t Component::*slot) {
        if (holes == 0) return;
        std::size_t out = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == nullptr) continue;
            list[out] = list[i];
            list[out]->*slot = static_cast<std::int32_t>(out);
            ++out;
        }
        list.resize(out);
        holes = 0;
    };
    compact(_update, _updateHoles, &Component::_updateSlot);
    compact(_fixed, _fixedHoles, &Component::_fixedSlot);
    compact(_late, _lateHoles, &Component::_lateSlot);
}

void World::RunStarts() {
    const std::size_t count = _start.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _start[i];
        if (c == nullptr) continue;
        // The entry and slot are cleared before Start runs, so a component that disables itself
        // there does not touch the queue again.
        _start[i] = nullptr;
        c->_startSlot = -1;
        if (!c->_started && c->isActiveAndEnabled() && !c->IsDestroyPending()) {
            c->_started = true;
            c->Start();
        }
    }
    // Components enabled during Start wait for the next frame.
    std::size_t out = 0;
    // Moves the late arrivals to the front. If 3 were queued at first and 2 joined during Start,
    // slots 3 and 4 become 0 and 1.
    for (std::size_t i = count; i < _start.size(); ++i) {
        if (_start[i] == nullptr) continue;
        _start[out] = _start[i];
        _start[out]->_startSlot = static_cast<std::int32_t>(out);
        ++out;
    }
    _start.resize(out);
}

// ---- creation and destruction -----------------------------------------------------------------

GameObject& World::CreateGameObject(std::string name, Transform* parent) {
    GameObject& go = _sceneManager.GetActiveScene().CreateGameObject(std::move(name));
    if (parent != nullptr) go.transform().SetParent(parent, false);
    return go;
}

// Flags the whole subtree at once, so its components get no more frame callbacks and a later
// undelayed Destroy on a child returns early.
void World::MarkPending(GameObject& go) {
    go._destroyPending = true;
    for (auto& c : go._components) c->_ownerDestroyPending = true;
    for (auto& child : go._children) MarkPending(*child);
}

void World::Destroy(Object* object, float delay) {
    if (object == nullptr) return;
    if (auto* t = dynamic_cast<Transform*>(object)) {
        Debug::LogError("Destroying the Transform of '" + t->gameObject().name +
                        "' is not permitted; destroy the game object instead");
        return;
    }
    // A delayed object is not marked, so it keeps running normally until it is due. The deadline
    // is in game time: a delay of 2.5 requested at 10 falls due at 12.5, and a time scale of 0
    // holds it back.
    if (delay > 0) {
        _delayedDestroys.push_back({object->GetId(), time.time + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->_destroyPending) return;
        MarkPending(*go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (c->_destroyPending) return;
        c->_destroyPending = true;
    }
    _destroyQueue.push_back(object->GetId());
}

void World::ProcessDestroys() {
    for (std::size_t i = 0; i < _delayedDestroys.size();) {
        if (time.time >= _delayedDestroys[i].at) {
            const ObjectId id = _delayedDestroys[i].id;
            // The index stays put after the erase, because the next entry has moved into this
            // position.
            _delayedDestroys.erase(_delayedDestroys.begin() + static_cast<std::ptrdiff_t>(i));
            Destroy(Object::Resolve(id));
        } else {
            ++i;
        }
    }
    // OnDestroy may destroy more; bounded so a pathological chain cannot hang the frame.
    for (int pass = 0; pass < 64 && !_destroyQueue.empty(); ++pass) {
        // Swapping the queue out lets OnDestroy add requests without disturbing this walk; they
        // are handled in the next pass. Requests left after the last pass stay queued for the next
        // call.
        std::vector<ObjectId> queue;
        queue.swap(_destroyQueue);
        for (ObjectId id : queue) DestroyNow(Object::Resolve(id));
    }
}

void World::DestroyNow(Object* object) {
    if (object == nullptr) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyGameObjectNow(*go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        DestroyComponentNow(*c);
    }
}

// Disables the entire subtree before DestroyCallbacks starts, so every OnDisable in it comes
// before the first OnDestroy.
void World::DisableTree(GameObject& go) {
    for (std::size_t i = 0; i < go._components.size(); ++i) {
        Component& c = *go._components[i];
        DisableComponent(c);
        if (c._routines > 0) _routines.StopAll(&c);
    }
    for (std::size_t i = 0; i < go._children.size(); ++i) DisableTree(*go._children[i]);
}

// OnDestroy runs on parents before children, but systems hear of children first, since their hook
// follows the recursion. Components that never had Awake get no OnDestroy. Routines are stopped
// after the callback, which catches any started inside it.
void World::DestroyCallbacks(GameObject& go) {
    for (std::size_t i = 0; i < go._components.size(); ++i) {
        Component& c = *go._components[i];
        c._destroyPending = true;
        if (c._awoken && &c != go._transform) c.OnDestroy();
        if (c._routines > 0) _routines.StopAll(&c);
    }
    for (std::size_t i = 0; i < go._children.size(); ++i) DestroyCallbacks(*go._children[i]);
    EachSystem(_systems, [&go](WorldSystem& s) { s.OnGameObjectDestroyed(go); });
}

void World::DestroyGameObjectNow(GameObject& go) {
    MarkPending(go);
    DisableTree(go);
    DestroyCallbacks(go);
    auto& siblings = go.SiblingList();
    // The position is looked up after the callbacks, since those may have changed the list.
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &go; });
    if (it == siblings.end()) return;
    // Ownership leaves the list before the object is deleted, so the list holds no entry for it
    // while its destructor runs.
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    owned.reset();
}

void World::DestroyComponentNow(Component& c) {
    GameObject& go = *c._gameObject;
    DisableComponent(c);
    if (c._awoken) c.OnDestroy();
    if (c._routines > 0) _routines.StopAll(&c);
    auto it = std::find_if(go._components.begin(), go._components.end(), [&](auto& p) { return p.get() == &c; });
    // Erasing the owning pointer deletes the component, so c must not be used afterwards.
    if (it != go._components.end()) go._components.erase(it);
}

void World::DestroyAllIn(Scene& scene) {
    // Newest roots first, like a stack unwinding; each root takes its subtree.
    while (!scene._roots.empty()) DestroyGameObjectNow(*scene._roots.back());
}

void World::DontDestroyOnLoad(GameObject& go) {
    if (go._parent != nullptr) {
        Debug::LogWarning("DontDestroyOnLoad only works for root game objects ('" + go.name + "' has a parent)");
        return;
    }
    Scene& keep = _sceneManager.dontDestroyOnLoadScene();
    if (go._scene == &keep) return;
    auto& from = go._scene->_roots;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == &go; });
    // Only the owning pointer moves between the root lists; the object stays at its address, so
    // existing references to it remain valid.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);
    go.SetSceneRecursive(&keep);
    keep._roots.push_back(std::move(owned));
}

// ---- instantiation ------------------------------------------------------------------------------

GameObject& World::CloneTree(const GameObject& source, GameObject* parent, Scene* scene, CloneMap& map,
                             std::vector<Component*>& copies) {
    auto object = std::make_unique<GameObject>(*this, source.name);
    GameObject& copy = *object;
    copy.tag = source.tag;
    copy.layer = source.layer;
    copy._activeSelf = source._activeSelf;
    copy._parent = parent;
    copy._scene = parent ? parent->_scene : scene;
    // Computed from the new parent, not copied: a source that is inactive only because of its own
    // parent yields an active copy at the root.
    copy._activeInHierarchy = source._activeSelf && (parent ? parent->_activeInHierarchy : true);
    (parent ? parent->_children : scene->_roots).push_back(std::move(object));
    // Originals are recorded by id so that the remapper can later swap references to them for the
    // copies.
    map[CloneKey(source.GetId())] = &copy;

    for (std::size_t i = 0; i < source._components.size(); ++i) {
        const Component& original = *source._components[i];
        if (original._destroyPending) continue;
        if (original._clone == nullptr) {
            Debug::LogError("Instantiate: a component of '" + source.name + "' cannot be copied and is left out");
            continue;
        }
        Component* c = original._clone(original, copy);
        c->_enabled = original._enabled;
        map[CloneKey(original.GetId())] = c;
        copies.push_back(c);
    }
    // Done after the component loop, so the pose lands on whichever transform the copy ended up
    // with.
    copy.transform().CopyPose(source.transform());
    for (auto& child : source._children)
        if (!child->_destroyPending) CloneTree(*child, &copy, scene, map, copies);
    return copy;
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
    BeginAwakeBatch();
    CloneMap map;
    std::vector<Component*> copies;
    GameObject* parentObject = parent ? &parent->gameObject() : nullptr;
    GameObject& copy = CloneTree(original, parentObject, &_sceneManager.GetActiveScene(), map, copies);
    if (original.parent() == nullptr && parent == nullptr) copy.name += "(Clone)";
    // Remapping waits until the whole tree is copied, because a component may refer to an object
    // cloned after it. The open batch keeps Awake from running before the references are
    // rewritten.
    if (auto& remap = Remapper())
        for (Component* c : copies) remap(*c, map);
    EndAwakeBatch();
    return copy;
}

GameObject& World::Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
    // This outer batch makes the inner Instantiate lower the counter from 2 to 1 only, so Awake
    // already sees the requested position and rotation.
    BeginAwakeBatch();
    GameObject& copy = Instantiate(original, parent);
    copy.transform().SetPositionAndRotation(position, rotation);
    EndAwakeBatch();
    return copy;
}

GameObject* World::Find(std::string_view path) {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (Scene* scene : _sceneManager.GetLoadedScenes()) {
        for (auto& root : scene->roots()) {
            // For "A/B/C" the root must be named "A", and "B/C" is searched below it. A root
            // without a matching active descendant does not end the search, so another root of the
            // same name still gets its turn.
            if (root->name != first || !root->activeInHierarchy() || root->IsDestroyPending()) continue;
            if (slash == std::string_view::npos) return root.get();
            Transform* t = root->transform().Find(path.substr(slash + 1));
            if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
        }
    }
    return nullptr;
}

// ---- convenience --------------------------------------------------------------------------------

void Destroy(GameObject& gameObject, float delay) { gameObject.world().Destroy(&gameObject, delay); }
void Destroy(Component& component, float delay) { component.world().Destroy(&component, delay); }
GameObject& Instantiate(const GameObject& original, Transform* parent) {
    return original.world().Instantiate(original, parent);
}
void DontDestroyOnLoad(GameObject& gameObject) { gameObject.world().DontDestroyOnLoad(gameObject); }

}  // namespace engine
