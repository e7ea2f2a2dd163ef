#pragma once
// Strict reading of the program's JSON texts in document order. A reader sees one value as a
// stream of events and stops at the first fault it finds, so the fault reported is always the
// first one in the text, whether it is the reader's own (a wrong key, a value out of range) or
// the text's (bad syntax further on).
//
//     struct Reader final : json::Events { … };
//     const auto read = json::read_text<Reader>(text);   // the finished reader, or the error

#include <concepts>
#include <expected>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tovikin::json {

// Continue, or stop the reading with this description.
using Step = std::expected<void, std::string>;

class Events {
  public:
    Events() = default;
    Events(Events &&) = default;
    Events &operator=(Events &&) = default;
    Events(const Events &) = default;
    Events &operator=(const Events &) = default;
    virtual ~Events() = default;

    // null, a boolean, a number or a string. A number beyond the range of a 64-bit float arrives
    // as a floating point infinity of its sign.
    [[nodiscard]] virtual Step scalar(const nlohmann::json &value) = 0;
    [[nodiscard]] virtual Step start_object() = 0;
    [[nodiscard]] virtual Step key(const std::string &key) = 0;
    [[nodiscard]] virtual Step end_object() = 0;
    [[nodiscard]] virtual Step start_array() = 0;
    [[nodiscard]] virtual Step end_array() = 0;
};

// Reads one JSON text: whitespace (space, tab, line feed, carriage return) may surround the value,
// nothing else may; a byte-order mark, a NUL byte and invalid UTF-8 are errors. `fresh` gives the
// events of one pass over the text: each number beyond the 64-bit float range that the reading
// reaches costs one more pass from the start, so callers bound the text's size.
[[nodiscard]] Step read_text(std::string_view text, const std::function<Events &()> &fresh);

// A parsed value, walked in its own order (a parsed object keeps its keys sorted).
[[nodiscard]] Step read_value(const nlohmann::json &value, Events &events);

// The reader that saw the whole text, or the first fault's description.
template <class Reader>
requires std::derived_from<Reader, Events> && std::default_initializable<Reader>
[[nodiscard]] std::expected<Reader, std::string> read_text(std::string_view text) {
    std::optional<Reader> reader;
    if (auto read = read_text(text, [&]() -> Events & { return reader.emplace(); }); !read) {
        return std::unexpected(std::move(read.error()));
    }
    return std::move(*reader);
}

// A value as an error description shows it: its JSON kind and, for scalars, its text.
[[nodiscard]] std::string describe(const nlohmann::json &value);

} // namespace tovikin::json
