#include "platform/macos/keycodes.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace quorvel::testing {
namespace {

using platform::macos::keycodes::key_from_code;
using platform::macos::keycodes::modifier_mask;
using enum KeyName;

// The named keys of the macOS virtual key codes, by code; every code not listed is unknown.
// clang-format off
const std::map<std::uint32_t, KeyName> named_codes = {
    {0x00, A}, {0x01, S}, {0x02, D}, {0x03, F}, {0x04, H}, {0x05, G}, {0x06, Z}, {0x07, X},
    {0x08, C}, {0x09, V}, {0x0A, IsoSection}, {0x0B, B}, {0x0C, Q}, {0x0D, W}, {0x0E, E},
    {0x0F, R}, {0x10, Y}, {0x11, T}, {0x12, Digit1}, {0x13, Digit2}, {0x14, Digit3},
    {0x15, Digit4}, {0x16, Digit6}, {0x17, Digit5}, {0x18, Equal}, {0x19, Digit9}, {0x1A, Digit7},
    {0x1B, Minus}, {0x1C, Digit8}, {0x1D, Digit0}, {0x1E, RightBracket}, {0x1F, O}, {0x20, U},
    {0x21, LeftBracket}, {0x22, I}, {0x23, P}, {0x24, Return}, {0x25, L}, {0x26, J},
    {0x27, Apostrophe}, {0x28, K}, {0x29, Semicolon}, {0x2A, Backslash}, {0x2B, Comma},
    {0x2C, Slash}, {0x2D, N}, {0x2E, M}, {0x2F, Period}, {0x30, Tab}, {0x31, Space}, {0x32, Grave},
    {0x33, Backspace}, {0x35, Escape}, {0x36, CommandRight}, {0x37, CommandLeft},
    {0x38, ShiftLeft}, {0x39, CapsLock}, {0x3A, OptionLeft}, {0x3B, ControlLeft},
    {0x3C, ShiftRight}, {0x3D, OptionRight}, {0x3E, ControlRight}, {0x3F, Fn}, {0x40, F17},
    {0x41, KeypadDecimal}, {0x43, KeypadMultiply}, {0x45, KeypadPlus}, {0x47, KeypadClear},
    {0x4B, KeypadDivide}, {0x4C, KeypadEnter}, {0x4E, KeypadMinus}, {0x4F, F18}, {0x50, F19},
    {0x52, Keypad0}, {0x53, Keypad1}, {0x54, Keypad2}, {0x55, Keypad3}, {0x56, Keypad4},
    {0x57, Keypad5}, {0x58, Keypad6}, {0x59, Keypad7}, {0x5A, F20}, {0x5B, Keypad8},
    {0x5C, Keypad9}, {0x60, F5}, {0x61, F6}, {0x62, F7}, {0x63, F3}, {0x64, F8}, {0x65, F9},
    {0x67, F11}, {0x69, F13}, {0x6A, F16}, {0x6B, F14}, {0x6D, F10}, {0x6F, F12}, {0x71, F15},
    {0x73, Home}, {0x74, PageUp}, {0x75, ForwardDelete}, {0x76, F4}, {0x77, End}, {0x78, F2},
    {0x79, PageDown}, {0x7A, F1}, {0x7B, ArrowLeft}, {0x7C, ArrowRight}, {0x7D, ArrowDown},
    {0x7E, ArrowUp},
};
// clang-format on

TEST(KeyCodes, EveryCodeOfTheTableGivesItsKeyOrUnknownWithTheCode) {
    for (std::uint32_t code = 0; code <= 0x7E; ++code) {
        const auto named = named_codes.find(code);
        const Key expected =
            named != named_codes.end() ? Key{named->second, 0} : Key{Unknown, code};
        EXPECT_EQ(key_from_code(code), expected) << "code 0x" << std::hex << code;
    }
}

TEST(KeyCodes, CodesAboveTheTableAreUnknownWithTheCode) {
    for (const std::uint32_t code : {0x7FU, 0x80U, 0xFFU, 0x1234U, 0xFFFFFFFFU}) {
        EXPECT_EQ(key_from_code(code), (Key{Unknown, code})) << "code 0x" << std::hex << code;
    }
}

TEST(KeyCodes, EachNamedKeyComesFromOneCodeAndOnlyTheOffMacMembersFromNone) {
    std::map<KeyName, std::uint32_t> first_code;
    for (std::uint32_t code = 0; code <= 0x7E; ++code) {
        const Key key = key_from_code(code);
        if (key.name == Unknown) {
            continue;
        }
        const auto [where, fresh] = first_code.emplace(key.name, code);
        EXPECT_TRUE(fresh) << "codes 0x" << std::hex << where->second << " and 0x" << code
                           << " give the same key";
    }
    const std::set<KeyName> never_produced = {F21,         F22,        F23,   F24,     Insert,
                                              PrintScreen, ScrollLock, Pause, NumLock, Unknown};
    for (int ordinal = 0; ordinal <= static_cast<int>(Unknown); ++ordinal) {
        const auto name = static_cast<KeyName>(ordinal);
        EXPECT_EQ(first_code.contains(name), !never_produced.contains(name))
            << "ordinal " << ordinal;
    }
}

TEST(KeyCodes, KeyOrdinalsKeepTheirPlaces) {
    const std::vector<std::pair<KeyName, int>> anchors = {
        {A, 0},
        {Z, 25},
        {Digit0, 26},
        {Digit9, 35},
        {F1, 36},
        {F20, 55},
        {ShiftLeft, 60},
        {CommandRight, 67},
        {ArrowUp, 68},
        {ArrowRight, 71},
        {Home, 72},
        {PageDown, 75},
        {ForwardDelete, 77},
        {Escape, 78},
        {CapsLock, 80},
        {Backspace, 83},
        {Grave, 84},
        {Slash, 94},
        {Keypad0, 95},
        {KeypadPlus, 105},
        {KeypadClear, 111},
        {IsoSection, 116},
        {Fn, 117},
        {Unknown, 118},
    };
    for (const auto &[name, ordinal] : anchors) {
        EXPECT_EQ(static_cast<int>(name), ordinal);
    }
}

// macOS event flags: a generic bit per modifier and a bit per physical key.
constexpr std::uint64_t shift = 0x20000;
constexpr std::uint64_t control = 0x40000;
constexpr std::uint64_t option = 0x80000;
constexpr std::uint64_t command = 0x100000;
constexpr std::uint64_t caps_lock = 0x10000;

TEST(KeyCodes, ModifierMasksJoinTheGenericFlagWithTheKeysOwn) {
    const std::vector<std::pair<KeyName, std::uint64_t>> masks = {
        {ShiftLeft, shift | 0x2},     {ShiftRight, shift | 0x4},
        {ControlLeft, control | 0x1}, {ControlRight, control | 0x2000},
        {OptionLeft, option | 0x20},  {OptionRight, option | 0x40},
        {CommandLeft, command | 0x8}, {CommandRight, command | 0x10},
        {CapsLock, caps_lock},
    };
    for (const auto &[name, mask] : masks) {
        EXPECT_EQ(modifier_mask(Key{name}), mask) << "ordinal " << static_cast<int>(name);
    }
    for (const KeyName name : {ArrowUp, Home, ForwardDelete, Escape, Tab, Fn, A, Space, Unknown}) {
        EXPECT_EQ(modifier_mask(Key{name}), 0U) << "ordinal " << static_cast<int>(name);
    }
}

} // namespace
} // namespace quorvel::testing
