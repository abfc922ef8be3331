#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/di/Injectable.h"

namespace engine::di {

/// A container scope that lives on a scene object: it builds in Awake, injects every component under its
/// roots, starts the entry points before the scene's first Update, ticks them every frame and destroys
/// what it constructed, in reverse order, with its scene.
class LifetimeScope : public Component {
public:
    /// Names of the scene's root objects whose trees are injected at build (all roots when empty).
    std::vector<std::string> autoInjectRoots;

    LifetimeScope() = default;
    LifetimeScope(const LifetimeScope&) : Component() {}
    ~LifetimeScope() override;

    /// Registrations of this scope.
    virtual void Configure(ContainerBuilder& builder) { (void)builder; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Builds now if not built yet (Awake calls it). False when wiring failed (an error line says why).
    bool Build();
    bool IsBuilt() const { return _container != nullptr; }
    Container* container() const { return _container.get(); }
    /// Injects an object made after the build, and all its children.
    void InjectGameObject(GameObject& root);
    /// Raised once the scope is built and its roots are injected.
    Event<> onBuilt;

private:
    std::unique_ptr<Container> _container;
    bool _failed = false;
};

/// Injects every IInjectable component on and under `root`, parents before children, in component order.
void InjectTree(GameObject& root, Container& container);

}  // namespace engine::di
