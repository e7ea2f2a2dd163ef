// Feeds arbitrary bytes to the reader of the window position file's text. Besides crashes and
// sanitizer reports it checks that a position read agrees with the text's parsed value, and that
// its written form fits the file and reads back to the same position.

#include "require.hpp"
#include "window/position.hpp"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace tovikin::window;
    using fuzz::require;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto read = parse_position(text);
    if (!read) {
        require(!read.error().empty(), "a refused text has a description");
        return 0;
    }
    // The parsed value refuses numbers beyond the 64-bit float range, which a skipped member
    // of the file may hold.
    if (const auto value = nlohmann::json::parse(text, nullptr, false); !value.is_discarded()) {
        const auto &x = value.is_array() ? value.at(0) : value.at("x");
        const auto &y = value.is_array() ? value.at(1) : value.at("y");
        require(x.get<std::int64_t>() == read->x && y.get<std::int64_t>() == read->y,
                "the position is the one the parsed value holds");
    }
    const auto written = write_position(*read);
    require(written.size() <= max_position_file_size, "the written form fits the file");
    const auto back = parse_position(written);
    require(back.has_value(), "a written position reads back");
    require(*back == *read, "a written position reads back unchanged");
    return 0;
}
