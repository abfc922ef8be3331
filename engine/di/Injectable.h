#pragma once
#include "engine/di/Container.h"

namespace engine::di {

/// A component that receives collaborators from its scope. It implements one line naming its injection
/// operation: `void InjectDependencies(Container& c) override { c.Call(this, &GameManager::Init); }`.
class IInjectable {
public:
    virtual ~IInjectable() = default;
    virtual void InjectDependencies(Container& container) = 0;
};

}  // namespace engine::di
