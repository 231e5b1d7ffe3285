/*
 * Translates keys between the KeyCode enum, a text name and SDL's key symbol, using one constant
 * table for all three. Each lookup scans the table from the top and returns the first row that
 * matches, so there is no state to set up. A new key therefore needs a row here as well as an enum
 * value. Parsing also falls back to arithmetic on the enum for single characters, which ties it to
 * the order of the letters and digits there.
 */
#include "engine/input/KeyCode.h"

#include <SDL_keycode.h>

#include <array>
#include <cctype>

namespace eng {
namespace {

struct KeyEntry {
    KeyCode key;
    std::string_view name;
    SDL_Keycode sdl;
};

constexpr std::array kKeys = {
    KeyEntry{KeyCode::A, "A", SDLK_a},           KeyEntry{KeyCode::B, "B", SDLK_b},
    KeyEntry{KeyCode::C, "C", SDLK_c},           KeyEntry{KeyCode::D, "D", SDLK_d},
    KeyEntry{KeyCode::E, "E", SDLK_e},           KeyEntry{KeyCode::F, "F", SDLK_f},
    KeyEntry{KeyCode::G, "G", SDLK_g},           KeyEntry{KeyCode::H, "H", SDLK_h},
    KeyEntry{KeyCode::I, "I", SDLK_i},           KeyEntry{KeyCode::J, "J", SDLK_j},
    KeyEntry{KeyCode::K, "K", SDLK_k},           KeyEntry{KeyCode::L, "L", SDLK_l},
    KeyEntry{KeyCode::M, "M", SDLK_m},           KeyEntry{KeyCode::N, "N", SDLK_n},
    KeyEntry{KeyCode::O, "O", SDLK_o},           KeyEntry{KeyCode::P, "P", SDLK_p},
    KeyEntry{KeyCode::Q, "Q", SDLK_q},           KeyEntry{KeyCode::R, "R", SDLK_r},
    KeyEntry{KeyCode::S, "S", SDLK_s},           KeyEntry{KeyCode::T, "T", SDLK_t},
    KeyEntry{KeyCode::U, "U", SDLK_u},           KeyEntry{KeyCode::V, "V", SDLK_v},
    KeyEntry{KeyCode::W, "W", SDLK_w},           KeyEntry{KeyCode::X, "X", SDLK_x},
    KeyEntry{KeyCode::Y, "Y", SDLK_y},           KeyEntry{KeyCode::Z, "Z", SDLK_z},
    KeyEntry{KeyCode::Alpha0, "Alpha0", SDLK_0}, KeyEntry{KeyCode::Alpha1, "Alpha1", SDLK_1},
    KeyEntry{KeyCode::Alpha2, "Alpha2", SDLK_2}, KeyEntry{KeyCode::Alpha3, "Alpha3", SDLK_3},
    KeyEntry{KeyCode::Alpha4, "Alpha4", SDLK_4}, KeyEntry{KeyCode::Alpha5, "Alpha5", SDLK_5},
    KeyEntry{KeyCode::Alpha6, "Alpha6", SDLK_6}, KeyEntry{KeyCode::Alpha7, "Alpha7", SDLK_7},
    KeyEntry{KeyCode::Alpha8, "Alpha8", SDLK_8}, KeyEntry{KeyCode::Alpha9, "Alpha9", SDLK_9},
    KeyEntry{KeyCode::Space, "Space", SDLK_SPACE},
    KeyEntry{KeyCode::Return, "Return", SDLK_RETURN},
    KeyEntry{KeyCode::Escape, "Escape", SDLK_ESCAPE},
    KeyEntry{KeyCode::Backspace, "Backspace", SDLK_BACKSPACE},
    KeyEntry{KeyCode::Tab, "Tab", SDLK_TAB},
    KeyEntry{KeyCode::Delete, "Delete", SDLK_DELETE},
    KeyEntry{KeyCode::LeftShift, "LeftShift", SDLK_LSHIFT},
    KeyEntry{KeyCode::RightShift, "RightShift", SDLK_RSHIFT},
    KeyEntry{KeyCode::LeftControl, "LeftControl", SDLK_LCTRL},
    KeyEntry{KeyCode::RightControl, "RightControl", SDLK_RCTRL},
    KeyEntry{KeyCode::LeftAlt, "LeftAlt", SDLK_LALT},
    KeyEntry{KeyCode::RightAlt, "RightAlt", SDLK_RALT},
    KeyEntry{KeyCode::LeftArrow, "LeftArrow", SDLK_LEFT},
    KeyEntry{KeyCode::RightArrow, "RightArrow", SDLK_RIGHT},
    KeyEntry{KeyCode::UpArrow, "UpArrow", SDLK_UP},
    KeyEntry{KeyCode::DownArrow, "DownArrow", SDLK_DOWN},
    KeyEntry{KeyCode::F1, "F1", SDLK_F1},        KeyEntry{KeyCode::F2, "F2", SDLK_F2},
    KeyEntry{KeyCode::F3, "F3", SDLK_F3},        KeyEntry{KeyCode::F4, "F4", SDLK_F4},
    KeyEntry{KeyCode::F5, "F5", SDLK_F5},        KeyEntry{KeyCode::F6, "F6", SDLK_F6},
    KeyEntry{KeyCode::F7, "F7", SDLK_F7},        KeyEntry{KeyCode::F8, "F8", SDLK_F8},
    KeyEntry{KeyCode::F9, "F9", SDLK_F9},        KeyEntry{KeyCode::F10, "F10", SDLK_F10},
    KeyEntry{KeyCode::F11, "F11", SDLK_F11},     KeyEntry{KeyCode::F12, "F12", SDLK_F12},
};
// Count includes None, which has no row, hence the minus one. This compares totals only, so it
// does not notice a key listed twice in place of another.
static_assert(kKeys.size() == static_cast<std::size_t>(kKeyCodeCount) - 1, "every key code has a name");

}  // namespace

std::optional<KeyCode> ParseKeyCode(std::string_view name) {
    for (const KeyEntry& e : kKeys) {
        if (e.name == name) return e.key;
    }
    // "a" for "A", "7" for "Alpha7": what people type.
    if (name.size() == 1) {
        const char c = name[0];
        // The cast matters: isalpha and toupper are undefined for negative values, which a plain
        // char can hold for non-ASCII bytes.
        if (std::isalpha(static_cast<unsigned char>(c))) {
            // Needs A to Z consecutive in the enum: "c" gives 'C' - 'A' = 2, and two past
            // KeyCode::A is KeyCode::C.
            return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (std::toupper(static_cast<unsigned char>(c)) - 'A'));
        }
        // The digits must stay in ascending order too: "7" lands seven past Alpha0, on Alpha7.
        if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
    }
    // Longer names must match a row's case exactly, so "leftshift" ends here, as does an empty
    // name.
    return std::nullopt;
}

std::string_view KeyCodeName(KeyCode key) {
    for (const KeyEntry& e : kKeys) {
        if (e.key == key) return e.name;
    }
    // Reached for None and Count. ParseKeyCode does not take this text back, because no row
    // carries it.
    return "None";
}

// Compares key symbols, which follow the keyboard layout, not the physical position of the key.
KeyCode KeyCodeFromSdl(int sdlKeycode) {
    for (const KeyEntry& e : kKeys) {
        if (e.sdl == sdlKeycode) return e.key;
    }
    return KeyCode::None;
}

}  // namespace eng
