// Feeds arbitrary bytes, parsed as one JSON value, to the reader of the record a page sends
// (`set_preferences`). Besides crashes and sanitizer reports it checks that a text read whole and
// the same text read as a parsed value give the same record, and that a normalised record's
// compact form, the one sent to pages, reads back to exactly that record.

#include "require.hpp"
#include "settings/preferences.hpp"
#include "settings/preferences_json.hpp"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace tovikin::settings;
    using fuzz::require;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        return 0;
    }
    const auto read = read_preferences(value);
    // The text reader is stricter (a repeated key, a byte-order mark), never more lenient.
    if (const auto whole = parse_preferences(text)) {
        require(read.has_value(), "a text the text reader takes is taken as a parsed value");
        require(*read == *whole, "a text and its parsed value give the same record");
    }
    if (!read) {
        require(!read.error().empty(), "a refused value has a description");
        return 0;
    }
    const Preferences record = tidy(*read);
    const auto back = read_preferences(nlohmann::json::parse(write_compact(record)));
    require(back.has_value(), "a record's compact form reads back");
    require(*back == record, "a record's compact form reads back unchanged");
    return 0;
}
