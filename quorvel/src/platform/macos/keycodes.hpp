#pragma once
// What macOS key codes and modifier flags mean in terms of `Key`. Pure functions; any thread.

#include "quorvel/event.hpp"

#include <array>
#include <cstdint>

namespace quorvel::platform::macos::keycodes {

// The key of a macOS virtual key code; a code the table does not name gives Unknown with that code.
[[nodiscard]] Key key_from_code(std::uint32_t code);

// The event-flag mask of each modifier key, indexed by the key's position in `KeyName` minus that
// of ShiftLeft, up to CapsLock. A Shift, Control, Option or Command mask joins the modifier's
// generic flag with the flag of the one physical key; Caps Lock's is its lock flag alone. Arrows to
// Tab hold zero.
inline constexpr auto first_masked_key = KeyName::ShiftLeft;
inline constexpr auto last_masked_key = KeyName::CapsLock;
// clang-format off
inline constexpr std::array<std::uint64_t, 21> MODIFIER_MASKS = {
    0x20002,  // ShiftLeft
    0x20004,  // ShiftRight
    0x40001,  // ControlLeft
    0x42000,  // ControlRight
    0x80020,  // OptionLeft
    0x80040,  // OptionRight
    0x100008, // CommandLeft
    0x100010, // CommandRight
    0, 0, 0, 0, // ArrowUp to ArrowRight
    0, 0, 0, 0, // Home to PageDown
    0, 0, 0, 0, // Insert, ForwardDelete, Escape, Tab
    0x10000,  // CapsLock
};
// clang-format on

// The mask of a modifier key; zero for every other key.
[[nodiscard]] constexpr std::uint64_t modifier_mask(Key key) {
    const auto ordinal = static_cast<unsigned>(key.name);
    const auto first = static_cast<unsigned>(first_masked_key);
    if (ordinal < first || ordinal > static_cast<unsigned>(last_masked_key)) {
        return 0;
    }
    return MODIFIER_MASKS[ordinal - first];
}

static_assert(static_cast<unsigned>(last_masked_key) - static_cast<unsigned>(first_masked_key) +
                  1 ==
              MODIFIER_MASKS.size());

} // namespace quorvel::platform::macos::keycodes
