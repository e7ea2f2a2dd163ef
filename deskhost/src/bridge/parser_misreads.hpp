#pragma once
// nlohmann's parser skips a byte-order mark before a value and takes a NUL byte for the end of its
// input, so a text with either would be read as something other than what it says: every JSON
// text taken from outside is checked for both before it is parsed.

#include <optional>
#include <string_view>

namespace deskhost::bridge {

// Why the parser would misread `text`; none when it reads the text as it stands.
[[nodiscard]] inline std::optional<std::string_view> parser_misreads(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        return "a byte-order mark precedes the JSON value";
    }
    if (text.find('\0') != std::string_view::npos) {
        return "a NUL byte in the JSON text";
    }
    return std::nullopt;
}

} // namespace deskhost::bridge
