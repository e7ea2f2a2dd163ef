#pragma once
// The file that keeps `Preferences` between runs: its pretty JSON form, replaced as a whole
// through a temporary sibling so that a reader never sees half a file.

#include "settings/preferences.hpp"

#include <expected>
#include <filesystem>
#include <system_error>

namespace tovikin::settings {

inline constexpr const char *preferences_file_name = "preferences.json";

// Never fails: a missing, unreadable or malformed file gives the default record, silently, and the
// file is left exactly as it was (the next successful save replaces it).
[[nodiscard]] Preferences read_preferences_file(const std::filesystem::path &path);

// The sibling that a save writes first: the same folder and name with the extension "tmp".
[[nodiscard]] std::filesystem::path temporary_path(const std::filesystem::path &path);

// Writes the pretty form into the temporary sibling (created or truncated), then renames it onto
// `path` in one step. On failure the old file is untouched and the sibling is left as it is.
// Nothing is synced to stable storage.
[[nodiscard]] std::expected<void, std::error_code>
save_preferences_file(const std::filesystem::path &path, const Preferences &preferences);

} // namespace tovikin::settings
