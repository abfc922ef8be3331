/*
 * Ties a container's life to a scene object. Build gathers registrations through Configure,
 * creates the container and injects the chosen scene roots; Start and Update then drive its entry
 * points, and OnDestroy releases it. Wiring errors are logged and leave the scope without a
 * container, a state the other methods check for.
 */
#include "engine/di/LifetimeScope.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace engine::di {

void InjectTree(GameObject& root, Container& container) {
    // Indexing with a fresh size on each pass holds no iterator that could go stale if injection
    // changes the list.
    for (std::size_t i = 0; i < root.components().size(); ++i)
        if (auto* injectable = dynamic_cast<IInjectable*>(root.components()[i].get()))
            injectable->InjectDependencies(container);
    for (std::size_t i = 0; i < root.children().size(); ++i) InjectTree(*root.children()[i], container);
}

LifetimeScope::~LifetimeScope() = default;

void LifetimeScope::Awake() { Build(); }

bool LifetimeScope::Build() {
    // A failed build is remembered, so later calls return false without trying again or logging
    // twice.
    if (_container || _failed) return _container != nullptr;
    try {
        ContainerBuilder builder;
        builder.SetScene(gameObject().scene());
        builder.SetObjectInjector([](GameObject& go, Container& c) { InjectTree(go, c); });
        // Registered under LifetimeScope even when the object is a derived scope, because the
        // template type comes from the static type of *this.
        builder.RegisterInstance(*this);
        Configure(builder);
        _container = builder.Build();
        Scene* scene = gameObject().scene();
        if (scene != nullptr) {
            for (GameObject* root : scene->GetRootGameObjects()) {
                // Names must match exactly: with only "UI" listed, a root called "Level" is
                // skipped.
                if (!autoInjectRoots.empty() &&
                    std::find(autoInjectRoots.begin(), autoInjectRoots.end(), root->name) == autoInjectRoots.end())
                    continue;
                InjectTree(*root, *_container);
            }
        }
    } catch (const DiError& e) {
        _failed = true;
        _container.reset();
        Debug::LogError("LifetimeScope '" + gameObject().name + "': " + e.what());
        return false;
    }
    // Outside the try block, so a DiError from a listener reaches the caller instead of marking
    // the scope as failed.
    onBuilt.Invoke();
    return true;
}

void LifetimeScope::Start() {
    if (!_container) return;
    try {
        _container->StartEntryPoints();
    } catch (const DiError& e) {
        Debug::LogError("LifetimeScope '" + gameObject().name + "': " + e.what());
    }
}

void LifetimeScope::Update() {
    if (_container) _container->TickEntryPoints();
}

void LifetimeScope::InjectGameObject(GameObject& root) {
    if (!_container) {
        Debug::LogError("LifetimeScope '" + gameObject().name + "': cannot inject '" + root.name + "' before the build");
        return;
    }
    try {
        InjectTree(root, *_container);
    } catch (const DiError& e) {
        Debug::LogError("LifetimeScope '" + gameObject().name + "': " + e.what());
    }
}

void LifetimeScope::OnDestroy() { _container.reset(); }

}  // namespace engine::di
