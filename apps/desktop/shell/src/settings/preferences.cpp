#include "settings/preferences.hpp"

#include <algorithm>
#include <cmath>

namespace tovikin::settings {
namespace {

// Letters, digits and hyphens only. Any byte of a multi-byte UTF-8 sequence fails the test, so a
// non-ASCII character is refused without decoding.
bool is_identifier(std::string_view text, std::size_t max_bytes) {
    if (text.empty() || text.size() > max_bytes) {
        return false;
    }
    return std::ranges::all_of(text, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-';
    });
}

} // namespace

Preferences tidy(Preferences preferences) {
    preferences.coat = std::min(preferences.coat, max_coat);
    if (!std::isfinite(preferences.scale)) {
        preferences.scale = 1.0f;
    } else {
        preferences.scale = std::min(std::max(preferences.scale, min_scale), max_scale);
    }
    preferences.sleep_minutes =
        preferences.sleep_minutes == 0 ? 1 : std::min(preferences.sleep_minutes, max_sleep_minutes);
    if (!is_identifier(preferences.coat_id, 24)) {
        preferences.coat_id = "tuxedo";
    }
    if (!is_identifier(preferences.language, 12)) {
        preferences.language = "auto";
    }
    return preferences;
}

} // namespace tovikin::settings
