#include "keycodes.hpp"

#include <linux/input-event-codes.h>

#include <array>
#include <utility>

namespace quorvel::platform::linux_input::keycodes {
namespace {

using enum KeyName;

// The kernel codes of the keys the library names. Keys without a name here (media keys, keypad
// equals and comma, the Japanese and Korean keys, the menu key…) come out as Unknown.
// clang-format off
constexpr std::pair<std::uint32_t, KeyName> named_codes[] = {
    {KEY_ESC, Escape}, {KEY_1, Digit1}, {KEY_2, Digit2}, {KEY_3, Digit3}, {KEY_4, Digit4},
    {KEY_5, Digit5}, {KEY_6, Digit6}, {KEY_7, Digit7}, {KEY_8, Digit8}, {KEY_9, Digit9},
    {KEY_0, Digit0}, {KEY_MINUS, Minus}, {KEY_EQUAL, Equal}, {KEY_BACKSPACE, Backspace},
    {KEY_TAB, Tab}, {KEY_Q, Q}, {KEY_W, W}, {KEY_E, E}, {KEY_R, R}, {KEY_T, T}, {KEY_Y, Y},
    {KEY_U, U}, {KEY_I, I}, {KEY_O, O}, {KEY_P, P}, {KEY_LEFTBRACE, LeftBracket},
    {KEY_RIGHTBRACE, RightBracket}, {KEY_ENTER, Return}, {KEY_LEFTCTRL, ControlLeft},
    {KEY_A, A}, {KEY_S, S}, {KEY_D, D}, {KEY_F, F}, {KEY_G, G}, {KEY_H, H}, {KEY_J, J},
    {KEY_K, K}, {KEY_L, L}, {KEY_SEMICOLON, Semicolon}, {KEY_APOSTROPHE, Apostrophe},
    {KEY_GRAVE, Grave}, {KEY_LEFTSHIFT, ShiftLeft}, {KEY_BACKSLASH, Backslash}, {KEY_Z, Z},
    {KEY_X, X}, {KEY_C, C}, {KEY_V, V}, {KEY_B, B}, {KEY_N, N}, {KEY_M, M}, {KEY_COMMA, Comma},
    {KEY_DOT, Period}, {KEY_SLASH, Slash}, {KEY_RIGHTSHIFT, ShiftRight},
    {KEY_KPASTERISK, KeypadMultiply}, {KEY_LEFTALT, OptionLeft}, {KEY_SPACE, Space},
    {KEY_CAPSLOCK, CapsLock}, {KEY_F1, F1}, {KEY_F2, F2}, {KEY_F3, F3}, {KEY_F4, F4},
    {KEY_F5, F5}, {KEY_F6, F6}, {KEY_F7, F7}, {KEY_F8, F8}, {KEY_F9, F9}, {KEY_F10, F10},
    {KEY_NUMLOCK, NumLock}, {KEY_SCROLLLOCK, ScrollLock}, {KEY_KP7, Keypad7}, {KEY_KP8, Keypad8},
    {KEY_KP9, Keypad9}, {KEY_KPMINUS, KeypadMinus}, {KEY_KP4, Keypad4}, {KEY_KP5, Keypad5},
    {KEY_KP6, Keypad6}, {KEY_KPPLUS, KeypadPlus}, {KEY_KP1, Keypad1}, {KEY_KP2, Keypad2},
    {KEY_KP3, Keypad3}, {KEY_KP0, Keypad0}, {KEY_KPDOT, KeypadDecimal},
    // The extra key of ISO keyboards, beside left Shift.
    {KEY_102ND, IsoSection},
    {KEY_F11, F11}, {KEY_F12, F12}, {KEY_KPENTER, KeypadEnter}, {KEY_RIGHTCTRL, ControlRight},
    {KEY_KPSLASH, KeypadDivide}, {KEY_SYSRQ, PrintScreen}, {KEY_RIGHTALT, OptionRight},
    {KEY_HOME, Home}, {KEY_UP, ArrowUp}, {KEY_PAGEUP, PageUp}, {KEY_LEFT, ArrowLeft},
    {KEY_RIGHT, ArrowRight}, {KEY_END, End}, {KEY_DOWN, ArrowDown}, {KEY_PAGEDOWN, PageDown},
    {KEY_INSERT, Insert}, {KEY_DELETE, ForwardDelete}, {KEY_PAUSE, Pause},
    // The logo keys play the part of the Command keys.
    {KEY_LEFTMETA, CommandLeft}, {KEY_RIGHTMETA, CommandRight},
    {KEY_F13, F13}, {KEY_F14, F14}, {KEY_F15, F15}, {KEY_F16, F16}, {KEY_F17, F17},
    {KEY_F18, F18}, {KEY_F19, F19}, {KEY_F20, F20}, {KEY_F21, F21}, {KEY_F22, F22},
    {KEY_F23, F23}, {KEY_F24, F24},
    {KEY_CLEAR, KeypadClear}, {KEY_FN, Fn},
};
// clang-format on

constexpr std::uint32_t table_size = KEY_FN + 1;

constexpr auto code_table = [] {
    std::array<KeyName, table_size> table{};
    table.fill(Unknown);
    for (const auto &[code, name] : named_codes) {
        table[code] = name;
    }
    return table;
}();

} // namespace

Key key_from_evdev_code(std::uint32_t code) {
    const KeyName name = code < code_table.size() ? code_table[code] : Unknown;
    return name == Unknown ? Key{Unknown, code} : Key{name, 0};
}

bool is_button_code(std::uint32_t code) {
    return (code >= BTN_MISC && code < KEY_OK) || (code >= BTN_DPAD_UP && code <= BTN_DPAD_RIGHT) ||
           (code >= BTN_TRIGGER_HAPPY && code <= KEY_MAX);
}

std::optional<std::uint8_t> button_from_evdev_code(std::uint32_t code) {
    switch (code) {
    case BTN_LEFT:
        return left_button;
    case BTN_RIGHT:
        return right_button;
    case BTN_MIDDLE:
        return middle_button;
    default:
        return std::nullopt;
    }
}

std::optional<std::uint8_t> button_from_x_button(std::uint32_t button) {
    switch (button) {
    case 1:
        return left_button;
    case 2:
        return middle_button;
    case 3:
        return right_button;
    default:
        return std::nullopt;
    }
}

} // namespace quorvel::platform::linux_input::keycodes
