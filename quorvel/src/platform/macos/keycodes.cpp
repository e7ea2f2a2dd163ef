#include "keycodes.hpp"

namespace quorvel::platform::macos::keycodes {
namespace {

using enum KeyName;

// One entry per code from 0x00 to 0x7E. The layout follows the ANSI/ISO keyboard's electrical
// matrix, hence the jumbled order; codes of keys the library does not name (volume, mute, help,
// keypad equals, the Japanese keys) hold Unknown.
// clang-format off
constexpr std::array<KeyName, 0x7F> code_table = {
    /* 0x00 */ A, S, D, F, H, G, Z, X,
    /* 0x08 */ C, V, IsoSection, B, Q, W, E, R,
    /* 0x10 */ Y, T, Digit1, Digit2, Digit3, Digit4, Digit6, Digit5,
    /* 0x18 */ Equal, Digit9, Digit7, Minus, Digit8, Digit0, RightBracket, O,
    /* 0x20 */ U, LeftBracket, I, P, Return, L, J, Apostrophe,
    /* 0x28 */ K, Semicolon, Backslash, Comma, Slash, N, M, Period,
    /* 0x30 */ Tab, Space, Grave, Backspace, Unknown, Escape, CommandRight, CommandLeft,
    /* 0x38 */ ShiftLeft, CapsLock, OptionLeft, ControlLeft, ShiftRight, OptionRight, ControlRight, Fn,
    /* 0x40 */ F17, KeypadDecimal, Unknown, KeypadMultiply, Unknown, KeypadPlus, Unknown, KeypadClear,
    /* 0x48 */ Unknown, Unknown, Unknown, KeypadDivide, KeypadEnter, Unknown, KeypadMinus, F18,
    /* 0x50 */ F19, Unknown, Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5,
    /* 0x58 */ Keypad6, Keypad7, F20, Keypad8, Keypad9, Unknown, Unknown, Unknown,
    /* 0x60 */ F5, F6, F7, F3, F8, F9, Unknown, F11,
    /* 0x68 */ Unknown, F13, F16, F14, Unknown, F10, Unknown, F12,
    /* 0x70 */ Unknown, F15, Unknown, Home, PageUp, ForwardDelete, F4, End,
    /* 0x78 */ F2, PageDown, F1, ArrowLeft, ArrowRight, ArrowDown, ArrowUp,
};
// clang-format on

} // namespace

Key key_from_code(std::uint32_t code) {
    if (code >= code_table.size()) {
        return Key{Unknown, code};
    }
    const KeyName name = code_table[code];
    return name == Unknown ? Key{Unknown, code} : Key{name, 0};
}

} // namespace quorvel::platform::macos::keycodes
