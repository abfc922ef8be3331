#pragma once
#include <cstdint>
#include <string_view>

namespace engine {

/// Keyboard keys the game and its tools read. Front ends map their own key codes onto these.
// clang-format off
enum class Key : std::uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, Delete,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on

/// The enumerator's name ("Escape", "A", "F12"); "None" for out-of-range values.
std::string_view KeyName(Key key);
/// The key with that name (case-sensitive, as KeyName writes it); Key::None when unknown.
Key KeyFromName(std::string_view name);

}  // namespace engine
