#pragma once
#include "app/ScenarioInput.h"

namespace primal {

/// Records input as "input" trace lines, and forwards it to another sink when one is set. It is the
/// whole input path until the engine's input system is wired in behind it.
class TraceInput final : public ScenarioInput {
public:
    explicit TraceInput(ScenarioInput* next = nullptr) : _next(next) {}
    void SetNext(ScenarioInput* next) { _next = next; }

    void PointerDown(int finger, glm::vec2 pixel) override;
    void PointerMove(int finger, glm::vec2 pixel) override;
    void PointerUp(int finger, glm::vec2 pixel) override;
    void Key(std::string_view key, bool down) override;

private:
    ScenarioInput* _next;
};

}  // namespace primal
