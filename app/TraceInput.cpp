/*
 * Each input call becomes a trace line first and is then passed to the next sink, so the record
 * comes ahead of whatever that sink does with it. With no sink set, the trace line is the only
 * effect. Key names are passed on unchecked; IsKnownKeyName is a separate test for callers.
 */
#include "app/TraceInput.h"

#include <array>
#include <string>

#include "engine/trace/Trace.h"

namespace primal {

bool IsKnownKeyName(std::string_view key) {
    static constexpr std::array<std::string_view, 9> kNamed = {"escape", "space", "enter", "tab", "backspace",
                                                               "left",   "right", "up",    "down"};
    for (auto name : kNamed)
        if (key == name) return true;
    if (key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= '0' && key[0] <= '9')))
        return true;
    // A lone "f" was already accepted as a letter, so at least one digit follows here.
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'f') {
        int n = 0;
        for (char c : key.substr(1)) {
            if (c < '0' || c > '9') return false;
            n = n * 10 + (c - '0');
        }
        // "f12" gives 12 and passes; "f0" and "f13" are out of range, and "f01" gives 1 but is
        // refused for its leading zero.
        return n >= 1 && n <= 12 && key[1] != '0';
    }
    return false;
}

void TraceInput::PointerDown(int finger, glm::vec2 pixel) {
    engine::Trace::Emit("input", "action", "down", "finger", finger, "x", pixel.x, "y", pixel.y);
    if (_next) _next->PointerDown(finger, pixel);
}

void TraceInput::PointerMove(int finger, glm::vec2 pixel) {
    engine::Trace::Emit("input", "action", "move", "finger", finger, "x", pixel.x, "y", pixel.y);
    if (_next) _next->PointerMove(finger, pixel);
}

void TraceInput::PointerUp(int finger, glm::vec2 pixel) {
    engine::Trace::Emit("input", "action", "up", "finger", finger, "x", pixel.x, "y", pixel.y);
    if (_next) _next->PointerUp(finger, pixel);
}

void TraceInput::Key(std::string_view key, bool down) {
    engine::Trace::Emit("input", "action", down ? "keydown" : "keyup", "key", key);
    if (_next) _next->Key(key, down);
}

}  // namespace primal
