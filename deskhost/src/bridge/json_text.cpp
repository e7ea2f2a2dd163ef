#include "deskhost/json_text.hpp"

#include "bridge/parser_misreads.hpp"

#include <string_view>

namespace deskhost {
namespace {

std::expected<void, std::string> check_json_text(std::string_view text) {
    if (const auto misread = bridge::parser_misreads(text)) {
        return std::unexpected(std::string{*misread});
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
