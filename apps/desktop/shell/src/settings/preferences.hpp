#pragma once
// The record of the user's choices. The back end holds one live copy (in the input model's
// `Current`); every copy that is stored, held or sent has passed `tidy`.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovikin::settings {

struct Preferences {
    bool privacy_mode = false;
    bool show_keyboard = true;
    bool show_mouse = true;
    bool highlight_consent = false;
    bool notice_seen = false;
    std::string privacy_shortcut = "CommandOrControl+Alt+P";
    std::uint8_t coat = 0;
    std::string coat_id = "tuxedo";
    float scale = 1.0f;
    std::uint32_t sleep_minutes = 5;
    std::string language = "auto";
    bool left_handed_mouse = false;

    friend bool operator==(const Preferences &, const Preferences &) = default;
};

// The JSON keys in field order: the order of every written form and of the array form.
inline constexpr std::array<std::string_view, 12> preference_keys = {
    "privacyMode", "showKeyboard", "showMouse", "highlightConsent", "noticeSeen", "privacyShortcut",
    "coat",        "coatId",       "scale",     "sleepMinutes",     "language",   "leftHandedMouse",
};

// The bounds of `scale`: the 32-bit floats nearest to 0.6 and 1.6.
inline constexpr float min_scale = 0.6f;
inline constexpr float max_scale = 1.6f;
inline constexpr std::uint8_t max_coat = 5;
inline constexpr std::uint32_t max_sleep_minutes = 120;

// Brings every field into its allowed range; never fails and is idempotent. The flags and the
// shortcut pass through untouched (the shortcut is checked when a record is applied).
[[nodiscard]] Preferences tidy(Preferences preferences);

} // namespace tovikin::settings
