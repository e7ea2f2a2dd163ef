#pragma once
// The pet window's saved position and the file that keeps it between runs: written compact
// ({"x":120,"y":-40}), read more leniently (keys in any order, other members skipped, or an array
// of the two values).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tovikin::window {

struct Position {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Position &, const Position &) = default;
};

inline constexpr const char *position_file_name = "window-position.json";

// The written form is at most 33 bytes; a larger file is malformed.
inline constexpr std::size_t max_position_file_size = 4096;

// One JSON text with whitespace around it: an object whose members "x" and "y" come in any order,
// each exactly once, other members skipped whatever they hold; or an array of exactly the two
// values. Each value is a JSON integer in the signed 32-bit range. The error describes the first
// fault, the expected value named "struct Position" ("struct Position with 2 elements" for an
// array of another length).
[[nodiscard]] std::expected<Position, std::string> parse_position(std::string_view text);

// {"x":<x>,"y":<y>} in decimal, without any whitespace.
[[nodiscard]] std::string write_position(Position position);

// The saved position, or nothing when the file is missing, unreadable, too large, not a regular
// file or malformed.
[[nodiscard]] std::optional<Position> read_position_file(const std::filesystem::path &path);

} // namespace tovikin::window
