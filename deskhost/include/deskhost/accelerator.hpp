#pragma once
// Accelerator texts such as "CommandOrControl+Alt+P": modifiers joined by '+', then one key.
//
// Names are matched without regard to case ("ctrl+alt+p" equals "Control+Alt+P"), and blanks
// around a name are ignored. Modifier names: Control/Ctrl, Alt/Option, Shift, Super/Command/
// Cmd/Meta (the logo key) and CommandOrControl/CmdOrCtrl (Control on Linux and Windows, the
// logo key on macOS). Keys: A-Z, 0-9, F1-F24, the punctuation keys - = [ ] \ ; ' , . / ` and
// Plus, Space, Tab, Enter/Return, Escape/Esc, Backspace, Delete/Del, Insert/Ins, Home, End,
// PageUp, PageDown, Up, Down, Left, Right, CapsLock, NumLock, ScrollLock, PrintScreen,
// Num0-Num9, NumDecimal, NumAdd, NumSubtract, NumMultiply, NumDivide, VolumeUp, VolumeDown,
// VolumeMute, MediaNextTrack, MediaPreviousTrack, MediaStop, MediaPlayPause.
// A modifier may appear once; the key comes last and only once. Parsing is pure and may run on
// any thread.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace deskhost {

enum class Modifiers : std::uint8_t {
    none = 0,
    shift = 1U << 0U,
    control = 1U << 1U,
    alt = 1U << 2U,
    super = 1U << 3U,
};

[[nodiscard]] constexpr Modifiers operator|(Modifiers left, Modifiers right) {
    return static_cast<Modifiers>(static_cast<std::uint8_t>(left) |
                                  static_cast<std::uint8_t>(right));
}

[[nodiscard]] constexpr bool has_modifier(Modifiers set, Modifiers flag) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flag)) != 0;
}

struct Accelerator {
    Modifiers modifiers = Modifiers::none;
    // The key's canonical name from the list above ("P", "F5", "Space", "Num0", "-", …).
    std::string key;

    [[nodiscard]] static std::expected<Accelerator, std::string> parse(std::string_view text);
    // The canonical text: modifiers in the order Control, Alt, Shift, Super, then the key.
    [[nodiscard]] std::string to_string() const;
    friend bool operator==(const Accelerator &, const Accelerator &) = default;
};

} // namespace deskhost
