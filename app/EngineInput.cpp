/*
 * Feeds each input call to the engine first and then to the next sink, if there is one, with the
 * same arguments. Pointers go through unchanged, while key names are first translated by
 * ToEngineKey. A name without an engine key skips the engine but still reaches the next sink.
 */
#include "app/EngineInput.h"

#include <array>
#include <utility>

#include "engine/input/Input.h"

namespace primal {

engine::Key EngineInput::ToEngineKey(std::string_view name) {
    using engine::Key;
    static constexpr std::array<std::pair<std::string_view, Key>, 9> kNamed = {{
        {"escape", Key::Escape},
        {"space", Key::Space},
        {"enter", Key::Return},
        {"tab", Key::Tab},
        {"backspace", Key::Backspace},
        {"left", Key::LeftArrow},
        {"right", Key::RightArrow},
        {"up", Key::UpArrow},
        {"down", Key::DownArrow},
    }};
    for (const auto& [text, key] : kNamed)
        if (name == text) return key;
    // The offset relies on Key::A onwards being consecutive: "c" gives Key::A + 2. Uppercase names
    // do not match.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'a'));
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (name[0] - '0'));
    // A lone "f" has already returned as a letter. Two characters give one digit, "f5" -> 5; three
    // are read as ten plus the last digit, "f12" -> 10 + 2 = 12, hence F1 + 11.
    if (IsKnownKeyName(name) && name[0] == 'f') {
        const int n = name.size() == 2 ? name[1] - '0' : 10 + (name[2] - '0');
        return static_cast<Key>(static_cast<int>(Key::F1) + n - 1);
    }
    return Key::None;
}

void EngineInput::PointerDown(int finger, glm::vec2 pixel) {
    _input.InjectPointerDown(finger, pixel);
    if (_next) _next->PointerDown(finger, pixel);
}

void EngineInput::PointerMove(int finger, glm::vec2 pixel) {
    _input.InjectPointerMove(finger, pixel);
    if (_next) _next->PointerMove(finger, pixel);
}

void EngineInput::PointerUp(int finger, glm::vec2 pixel) {
    _input.InjectPointerUp(finger, pixel);
    if (_next) _next->PointerUp(finger, pixel);
}

void EngineInput::Key(std::string_view key, bool down) {
    const engine::Key k = ToEngineKey(key);
    if (k != engine::Key::None) _input.InjectKey(k, down);
    if (_next) _next->Key(key, down);
}

}  // namespace primal
