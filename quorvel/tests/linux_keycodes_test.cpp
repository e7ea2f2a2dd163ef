#include "event_support.hpp"
#include "platform/linux/keycodes.hpp"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <map>
#include <set>

namespace quorvel::testing {
namespace {

using namespace platform::linux_input::keycodes;
using enum KeyName;

// The named keys of the kernel's key codes; every other code is unknown.
// clang-format off
const std::map<std::uint32_t, KeyName> named_codes = {
    {1, Escape}, {2, Digit1}, {3, Digit2}, {4, Digit3}, {5, Digit4}, {6, Digit5}, {7, Digit6},
    {8, Digit7}, {9, Digit8}, {10, Digit9}, {11, Digit0}, {12, Minus}, {13, Equal},
    {14, Backspace}, {15, Tab}, {16, Q}, {17, W}, {18, E}, {19, R}, {20, T}, {21, Y}, {22, U},
    {23, I}, {24, O}, {25, P}, {26, LeftBracket}, {27, RightBracket}, {28, Return},
    {29, ControlLeft}, {30, A}, {31, S}, {32, D}, {33, F}, {34, G}, {35, H}, {36, J}, {37, K},
    {38, L}, {39, Semicolon}, {40, Apostrophe}, {41, Grave}, {42, ShiftLeft}, {43, Backslash},
    {44, Z}, {45, X}, {46, C}, {47, V}, {48, B}, {49, N}, {50, M}, {51, Comma}, {52, Period},
    {53, Slash}, {54, ShiftRight}, {55, KeypadMultiply}, {56, OptionLeft}, {57, Space},
    {58, CapsLock}, {59, F1}, {60, F2}, {61, F3}, {62, F4}, {63, F5}, {64, F6}, {65, F7},
    {66, F8}, {67, F9}, {68, F10}, {69, NumLock}, {70, ScrollLock}, {71, Keypad7}, {72, Keypad8},
    {73, Keypad9}, {74, KeypadMinus}, {75, Keypad4}, {76, Keypad5}, {77, Keypad6},
    {78, KeypadPlus}, {79, Keypad1}, {80, Keypad2}, {81, Keypad3}, {82, Keypad0},
    {83, KeypadDecimal}, {86, IsoSection}, {87, F11}, {88, F12}, {96, KeypadEnter},
    {97, ControlRight}, {98, KeypadDivide}, {99, PrintScreen}, {100, OptionRight}, {102, Home},
    {103, ArrowUp}, {104, PageUp}, {105, ArrowLeft}, {106, ArrowRight}, {107, End},
    {108, ArrowDown}, {109, PageDown}, {110, Insert}, {111, ForwardDelete}, {119, Pause},
    {125, CommandLeft}, {126, CommandRight}, {183, F13}, {184, F14}, {185, F15}, {186, F16},
    {187, F17}, {188, F18}, {189, F19}, {190, F20}, {191, F21}, {192, F22}, {193, F23},
    {194, F24}, {0x163, KeypadClear}, {0x1D0, Fn},
};
// clang-format on

TEST(LinuxKeyCodes, EveryCodeGivesItsKeyOrUnknownWithTheCode) {
    for (std::uint32_t code = 0; code <= KEY_MAX + 0x100; ++code) {
        const auto named = named_codes.find(code);
        const Key expected =
            named != named_codes.end() ? Key{named->second, 0} : Key{Unknown, code};
        EXPECT_EQ(key_from_evdev_code(code), expected) << "code " << code;
    }
    EXPECT_EQ(key_from_evdev_code(0xFFFFFFFF), (Key{Unknown, 0xFFFFFFFF}));
}

TEST(LinuxKeyCodes, EveryMemberButUnknownComesFromExactlyOneCode) {
    std::map<KeyName, int> codes_per_member;
    for (const auto &[code, name] : named_codes) {
        ++codes_per_member[name];
    }
    for (int ordinal = 0; ordinal < static_cast<int>(Unknown); ++ordinal) {
        EXPECT_EQ(codes_per_member[static_cast<KeyName>(ordinal)], 1) << "ordinal " << ordinal;
    }
}

TEST(LinuxKeyCodes, ButtonsAreToldFromKeysAndOnlyThreeAreNumbered) {
    struct Case {
        std::uint32_t code;
        bool is_button;
        std::optional<std::uint8_t> number;
    };
    const Case cases[] = {
        {BTN_LEFT, true, 0},       {BTN_RIGHT, true, 1},        {BTN_MIDDLE, true, 2},
        {BTN_SIDE, true, {}},      {BTN_EXTRA, true, {}},       {BTN_MISC, true, {}},
        {BTN_TOUCH, true, {}},     {BTN_TOOL_FINGER, true, {}}, {BTN_GAMEPAD, true, {}},
        {BTN_GEAR_UP, true, {}},   {BTN_DPAD_UP, true, {}},     {BTN_TRIGGER_HAPPY, true, {}},
        {KEY_A, false, {}},        {KEY_OK, false, {}},         {KEY_FN, false, {}},
        {KEY_VOLUMEUP, false, {}}, {BTN_MISC - 1, false, {}},   {KEY_MAX, true, {}},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(is_button_code(test.code), test.is_button) << "code " << test.code;
        EXPECT_EQ(button_from_evdev_code(test.code), test.number) << "code " << test.code;
    }
}

TEST(LinuxKeyCodes, XButtonsOneToThreeAreLeftMiddleRight) {
    const std::map<std::uint32_t, std::optional<std::uint8_t>> buttons = {
        {0, {}}, {1, 0}, {2, 2}, {3, 1}, {4, {}}, {5, {}}, {8, {}}, {9, {}}};
    for (const auto &[x_button, number] : buttons) {
        EXPECT_EQ(button_from_x_button(x_button), number) << "X button " << x_button;
    }
}

} // namespace
} // namespace quorvel::testing
