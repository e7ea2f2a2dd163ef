#pragma once
// The file that keeps `Preferences` between runs: its pretty JSON form, replaced as a whole
// through a temporary sibling so that a reader never sees half a file.

#include "files/small_file.hpp"
#include "settings/preferences.hpp"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <system_error>

namespace tovikin::settings {

inline constexpr const char *preferences_file_name = "preferences.json";

// The written form is a few hundred bytes; a larger file is malformed.
inline constexpr std::size_t max_preferences_file_size = 64 * 1024;

// Never fails: a missing, unreadable, oversized or malformed file, or something that is not a
// regular file, gives the default record, silently, and the file is left exactly as it was (the
// next successful save replaces it).
[[nodiscard]] Preferences read_preferences_file(const std::filesystem::path &path);

// The sibling that a save writes first: the same folder and name with the extension "tmp".
using files::temporary_path;

// Writes the pretty form into the temporary sibling (made anew, whatever had its name removed
// first, as `files::replace_file` does), flushes it to stable storage and renames it onto `path`
// in one step. On failure the old file is untouched and the sibling is left as it is.
[[nodiscard]] std::expected<void, std::error_code>
save_preferences_file(const std::filesystem::path &path, const Preferences &preferences);

} // namespace tovikin::settings
