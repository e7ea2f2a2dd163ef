#pragma once
// The program's own small files (preferences, window position): read whole without ever waiting
// on something that is not a file, and replaced whole through a temporary sibling, so that a
// reader, or the disk after a power loss, shows the old content or the new one, never a mix.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace tovikin::files {

// All bytes of a regular file of at most `max_size` bytes. Nothing for anything else: a missing
// or unreadable path, a folder, a pipe or a device (opened without waiting, never read), or a
// file larger than `max_size`.
[[nodiscard]] std::optional<std::string> read_small_file(const std::filesystem::path &path,
                                                         std::size_t max_size);

// The sibling that a replacement writes first: the same folder and name with the extension "tmp".
[[nodiscard]] std::filesystem::path temporary_path(const std::filesystem::path &path);

// How far a replacement goes before it returns. `synced` flushes the new content and the folder
// to stable storage, so a power loss brings back the old file or the new one; that costs about
// ten milliseconds on a common disk. `cached` leaves it to the system: other programs and a crash
// of this one still see the old or the new file, a power loss may leave an empty one.
enum class Durability { synced, cached };

// Writes `text` into the temporary sibling, made anew after removing whatever had that name (a
// link, a pipe or a device there is removed, never followed or opened; a folder there fails the
// replacement), renames it onto `path` in one step and, when synced, flushes the file before the
// rename and the folder after it. On failure `path` keeps its old content and the sibling, or the
// folder in its place, is left as it is. A failed flush of the folder after the rename is not
// reported: the new content is in place by then, and a power loss could only bring back the old.
[[nodiscard]] std::expected<void, std::error_code>
replace_file(const std::filesystem::path &path, std::string_view text, Durability durability);

} // namespace tovikin::files
