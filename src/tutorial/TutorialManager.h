#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
class GameObject;
}  // namespace engine

namespace Tutorial {

/// Keeps the tutorials running in the level scene; the level end waits while any runs. No tutorial kind
/// is built yet, so nothing starts one by itself: a tutorial that is created reports here with
/// TrackTutorial and leaves with OnTutorialCompleted (or by being destroyed).
class TutorialManager : public engine::Component {
public:
    PRIMAL_COMPONENT(TutorialManager);
    static void Describe(engine::Fields&) {}

    TutorialManager() = default;
    /// A copy runs no tutorial.
    TutorialManager(const TutorialManager& other) : engine::Component(other) {}

    /// True while a tracked tutorial's object still exists and has not completed.
    bool isThereAnyActiveTutorial() const;

    /// A tutorial of the given type started on `tutorial`.
    void TrackTutorial(engine::GameObject& tutorial, int tutorialType);
    /// The tutorial reported completion; it no longer holds the level end.
    void OnTutorialCompleted(engine::GameObject& tutorial);

private:
    struct Running {
        engine::Ref<engine::GameObject> tutorial;
        int type = 0;
    };
    std::vector<Running> _tutorialIndexMap;
};

}  // namespace Tutorial
