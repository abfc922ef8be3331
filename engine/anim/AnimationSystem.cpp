/*
 * Keeps a list of animators without duplicates and steps them once per call, even while handlers
 * register or unregister animators during the walk.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace engine {

void AnimationSystem::Register(Animator& animator) {
    if (std::find(_animators.begin(), _animators.end(), &animator) == _animators.end())
        _animators.push_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator) {
    auto it = std::find(_animators.begin(), _animators.end(), &animator);
    if (it == _animators.end()) return;
    if (_stepping > 0) {
        *it = nullptr;  // compacted after the walk
    } else {
        _animators.erase(it);
    }
}

std::size_t AnimationSystem::count() const {
    return std::size_t(std::count_if(_animators.begin(), _animators.end(), [](Animator* a) { return a != nullptr; }));
}

void AnimationSystem::OnAfterRoutines() {
    // The count is fixed up front, so animators registered during the walk wait for the next one.
    // Indexing survives the reallocation their push_back may cause, which iterators would not.
    const std::size_t n = _animators.size();
    ++_stepping;
    for (std::size_t i = 0; i < n; ++i) {
        Animator* a = _animators[i];
        if (a == nullptr || a->IsDestroyPending()) continue;
        a->Step(a->unscaledTime ? _world.time.unscaledDeltaTime : _world.time.deltaTime);
    }
    --_stepping;
    std::erase(_animators, nullptr);
}

}  // namespace engine
