#pragma once
// The JSON forms of `Preferences`: the strict reader (object and array forms), the compact form
// of events and replies, and the pretty form of the file. Reading never normalises; a caller that
// keeps the result runs `tidy` on it.

#include "settings/preferences.hpp"

#include <expected>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace tovikin::settings {

// Reads a parsed value: an object whose keys are field names (each at most once; absent ones take
// their defaults) or an array of up to twelve values in field order. The error is a description of
// the first fault in the value's own order (a parsed object's keys are sorted).
[[nodiscard]] std::expected<Preferences, std::string> read_preferences(const nlohmann::json &value);

// Reads one JSON text: whitespace may surround the value, nothing else may. A byte-order mark,
// invalid UTF-8 and a key repeated within one object are errors too. The error describes the first
// fault in the text. A number beyond the 64-bit float range is an infinity, which `scale` takes.
[[nodiscard]] std::expected<Preferences, std::string> parse_preferences(std::string_view text);

// No whitespace anywhere, keys in field order.
[[nodiscard]] std::string write_compact(const Preferences &preferences);

// The file's content: one entry per line, indented by two spaces, no line feed after the "}".
[[nodiscard]] std::string write_pretty(const Preferences &preferences);

// The shortest decimal that reads back as the same 32-bit float, in plain notation and always
// with a digit after the point ("1.0", "0.85"). A value that is not finite has no JSON number and
// is written as null; `tidy` never leaves one.
[[nodiscard]] std::string scale_text(float scale);

} // namespace tovikin::settings
