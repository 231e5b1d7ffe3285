#pragma once
// The keys the game reads, named as the phone engines name them ("LeftShift", "A", "Space",
// "LeftArrow"), so a key in code, in a prefab and in an automation command reads the same.

#include <optional>
#include <string_view>

namespace eng {

enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, Delete,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count,   // not a key: the number of codes
};

constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// "LeftShift" → KeyCode::LeftShift; single letters and digits also in lower case ("a", "7").
std::optional<KeyCode> ParseKeyCode(std::string_view name);
std::string_view KeyCodeName(KeyCode key);
// From an SDL key symbol (SDL_Keycode); None for a key the game does not read.
KeyCode KeyCodeFromSdl(int sdlKeycode);

}  // namespace eng
