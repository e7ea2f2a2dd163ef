#include "settings/preferences_file.hpp"

#include "settings/preferences_json.hpp"

#include <string>

namespace tovikin::settings {

Preferences read_preferences_file(const std::filesystem::path &path) {
    const auto bytes = files::read_small_file(path, max_preferences_file_size);
    if (!bytes) {
        return Preferences{};
    }
    return parse_preferences(*bytes).value_or(Preferences{});
}

std::expected<void, std::error_code> save_preferences_file(const std::filesystem::path &path,
                                                           const Preferences &preferences) {
    return files::replace_file(path, write_pretty(preferences), files::Durability::synced);
}

} // namespace tovikin::settings
