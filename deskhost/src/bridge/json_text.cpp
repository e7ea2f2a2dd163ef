#include "deskhost/json_text.hpp"

#include <string_view>

namespace deskhost {
namespace {

std::expected<void, std::string> check_json_text(std::string_view text) {
    // The parser would skip a byte-order mark, and takes a NUL byte for the end of its input, so
    // that whatever follows one would go unread.
    if (text.starts_with("\xEF\xBB\xBF")) {
        return std::unexpected(std::string{"a byte-order mark precedes the JSON value"});
    }
    if (text.find('\0') != std::string_view::npos) {
        return std::unexpected(std::string{"a NUL byte in the JSON text"});
    }
    if (!nlohmann::json::accept(text)) {
        return std::unexpected(std::string{"not exactly one JSON value"});
    }
    return {};
}

} // namespace

JsonText JsonText::of(const nlohmann::json &value) {
    return JsonText{Checked{},
                    value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

std::expected<JsonText, std::string> JsonText::from(std::string text) {
    if (auto checked = check_json_text(text); !checked) {
        return std::unexpected(std::move(checked.error()));
    }
    return JsonText{Checked{}, std::move(text)};
}

} // namespace deskhost
