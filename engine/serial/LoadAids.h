#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

namespace detail {
template <class T>
void CollectBelow(const GameObject& object, bool activeChain, bool includeInactive,
                  std::vector<Ref<T>>& out) {
    const bool active = activeChain && object.activeSelf();
    if (active || includeInactive)
        for (const auto& c : object.components())
            if (auto* t = dynamic_cast<T*>(c.get())) out.emplace_back(t);
    for (const auto& child : object.children()) CollectBelow(*child, active, includeInactive, out);
}
}  // namespace detail

/// The editing aid of templates: a list the author left empty gets every T on and below `root`, in
/// tree order. "Inactive" means set inactive within the tree (templates themselves never run), so it
/// works the same in a template, a scene and a copy. Call it from a component's OnAfterLoad().
template <class T>
void FillFromChildrenIfEmpty(std::vector<Ref<T>>& list, const GameObject& root, bool includeInactive = true) {
    if (!list.empty()) return;
    detail::CollectBelow(root, true, includeInactive, list);
}

}  // namespace engine
