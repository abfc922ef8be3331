/*
 * Keeps a list of running tutorials, and answers whether one is left by looking for an entry whose
 * object still exists.
 */
#include "src/tutorial/TutorialManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace Tutorial {

bool TutorialManager::isThereAnyActiveTutorial() const {
    return std::any_of(_tutorialIndexMap.begin(), _tutorialIndexMap.end(),
                       [](const Running& r) { return r.tutorial.Get() != nullptr; });
}

void TutorialManager::TrackTutorial(engine::GameObject& tutorial, int tutorialType) {
    _tutorialIndexMap.push_back({engine::Ref<engine::GameObject>(&tutorial), tutorialType});
}

void TutorialManager::OnTutorialCompleted(engine::GameObject& tutorial) {
    // Drops every entry of this object, even if it was tracked twice; an untracked object changes
    // nothing.
    std::erase_if(_tutorialIndexMap, [&](const Running& r) { return r.tutorial.Get() == &tutorial; });
}

}  // namespace Tutorial
