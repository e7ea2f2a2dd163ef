// Feeds arbitrary bytes to the reader of the preferences file's text. Besides crashes and sanitizer
// reports it checks what the file relies on: a record that was read and normalised is a fixed
// point of `tidy`, and both written forms read back to exactly that record.

#include "require.hpp"
#include "settings/preferences.hpp"
#include "settings/preferences_json.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace tovikin::settings;
    using fuzz::require;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto read = parse_preferences(text);
    if (!read) {
        require(!read.error().empty(), "a refused text has a description");
        return 0;
    }
    const Preferences record = tidy(*read);
    require(tidy(record) == record, "tidy is idempotent");
    for (const std::string &written : {write_compact(record), write_pretty(record)}) {
        const auto back = parse_preferences(written);
        require(back.has_value(), "a written record reads back");
        require(*back == record, "a written record reads back unchanged");
    }
    return 0;
}
