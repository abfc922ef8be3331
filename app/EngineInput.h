#pragma once
#include <string_view>

#include "app/ScenarioInput.h"
#include "engine/input/Key.h"

namespace engine {
class Input;
}

namespace primal {

/// Hands window and scenario input to the engine's input system: pointers become fingers with the
/// same ids (the mouse is finger 0), key names become engine keys. Then passes everything on to the
/// next sink, when there is one.
class EngineInput final : public ScenarioInput {
public:
    explicit EngineInput(engine::Input& input, ScenarioInput* next = nullptr) : _input(input), _next(next) {}

    void PointerDown(int finger, glm::vec2 pixel) override;
    void PointerMove(int finger, glm::vec2 pixel) override;
    void PointerUp(int finger, glm::vec2 pixel) override;
    void Key(std::string_view key, bool down) override;

    /// The engine key of a ScenarioInput key name ("escape" -> Escape, "7" -> Alpha7, "f12" -> F12);
    /// Key::None for a name that has none.
    static engine::Key ToEngineKey(std::string_view name);

private:
    engine::Input& _input;
    ScenarioInput* _next;
};

}  // namespace primal
