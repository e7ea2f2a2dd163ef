// Feeds arbitrary bytes, parsed as one JSON value, to the reader of the menu texts a page sends.
// Besides crashes and sanitizer reports it checks that the texts read are the value's own, field
// by field in both forms, and that the object and the array written from a record read back to it.

#include "require.hpp"
#include "settings/menu_labels.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

namespace {

using tovikin::settings::MenuLabels;

// The keys in the order of the array form, with the record's texts.
std::array<std::pair<const char *, const std::string *>, 8> fields(const MenuLabels &labels) {
    return {{
        {"toggle", &labels.toggle},
        {"privacy", &labels.privacy},
        {"settings", &labels.settings},
        {"guide", &labels.guide},
        {"debug", &labels.debug},
        {"quit", &labels.quit},
        {"settingsTitle", &labels.settings_title},
        {"guideTitle", &labels.guide_title},
    }};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using fuzz::require;
    using tovikin::settings::read_menu_labels;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        return 0;
    }
    const auto read = read_menu_labels(value);
    if (!read) {
        require(!read.error().empty(), "a refused value has a description");
        return 0;
    }
    require(value.size() == 8, "a record has exactly eight texts");
    auto object = nlohmann::json::object();
    auto array = nlohmann::json::array();
    std::size_t index = 0;
    for (const auto &[key, label] : fields(*read)) {
        const auto &given = value.is_array() ? value.at(index++) : value.at(key);
        require(given == *label, "each text is the value's own");
        object[key] = *label;
        array.push_back(*label);
    }
    for (const auto &written : {object, array}) {
        const auto back = read_menu_labels(nlohmann::json::parse(written.dump()));
        require(back.has_value(), "a written record reads back");
        require(*back == *read, "a written record reads back unchanged");
    }
    return 0;
}
