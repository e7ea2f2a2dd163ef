#include "bridge/page_request.hpp"

#include "deskhost/bridge.hpp"

namespace deskhost::bridge {

std::expected<PageRequest, std::string> parse_page_request(std::string_view json) {
    auto message = nlohmann::json::parse(json, nullptr, false);
    if (!message.is_object()) {
        return std::unexpected(std::string{"invalid request: not a JSON object"});
    }
    const auto id = message.find("id");
    const auto command = message.find("command");
    if (id == message.end() || !id->is_number_unsigned()) {
        return std::unexpected(std::string{"invalid request: missing request id"});
    }
    if (command == message.end() || !command->is_string()) {
        return std::unexpected(std::string{"invalid request: missing command name"});
    }
    PageRequest request{id->get<std::uint64_t>(), command->get<std::string>(),
                        nlohmann::json::object()};
    if (const auto args = message.find("args"); args != message.end() && !args->is_null()) {
        if (!args->is_object()) {
            return std::unexpected("invalid args for command `" + request.command +
                                   "`: expected an object");
        }
        // Moved, not copied: a copy recurses once per level of nesting, and arguments nested a
        // few ten thousand levels deep would overflow the stack.
        request.args = std::move(*args);
    }
    return request;
}

std::optional<HostOperation> host_operation(std::string_view command) {
    if (command == "plugin:event|listen") {
        return HostOperation::listen;
    }
    if (command == "plugin:event|unlisten") {
        return HostOperation::unlisten;
    }
    if (command == "plugin:window|start_dragging") {
        return HostOperation::start_dragging;
    }
    return std::nullopt;
}

std::string not_allowed_error(std::string_view command, std::string_view label) {
    return std::string{command} + " not allowed on window \"" + std::string{label} + "\"";
}

} // namespace deskhost::bridge
