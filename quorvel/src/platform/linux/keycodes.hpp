#pragma once
// What Linux key codes mean in terms of `Key` and mouse buttons. The kernel's input codes (evdev)
// are the reference; an X key code is the evdev code plus 8. Pure functions; any thread.

#include "quorvel/event.hpp"

#include <cstdint>
#include <optional>

namespace quorvel::platform::linux_input::keycodes {

// The distance between an X key code and the kernel's code of the same key.
inline constexpr std::uint32_t x_keycode_offset = 8;

// The key of a kernel key code; a code the table does not name gives Unknown with that code.
[[nodiscard]] Key key_from_evdev_code(std::uint32_t code);

// Whether the kernel reports this code of its key events for a button (mouse, joystick, pad,
// touch tool) rather than for a key.
[[nodiscard]] bool is_button_code(std::uint32_t code);

// The library's button number of a kernel button code: left, right and middle; none for every
// other code.
[[nodiscard]] std::optional<std::uint8_t> button_from_evdev_code(std::uint32_t code);

// The library's button number of an X button: 1 left, 2 middle, 3 right; none for the wheel and
// the rest.
[[nodiscard]] std::optional<std::uint8_t> button_from_x_button(std::uint32_t button);

} // namespace quorvel::platform::linux_input::keycodes
