#include "bridge/page_request.hpp"

#include "deskhost/bridge.hpp"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace deskhost::bridge {
namespace {

using Json = nlohmann::json;

// The first key that an object of a request names twice, found while the request is parsed (the
// parsed value keeps only the last of the two, so the repeat is seen only then).
class RepeatedKeys {
  public:
    struct Repeat {
        std::string key;
        // The argument (a key of `args`) that holds the repeat; empty when the repeat is outside
        // the arguments.
        std::string argument;
    };

    [[nodiscard]] Json::parser_callback_t watch() {
        return [this](int, Json::parse_event_t event, Json &parsed) {
            switch (event) {
            case Json::parse_event_t::object_start:
                m_path.push_back(Open::object);
                m_keys.emplace_back();
                break;
            case Json::parse_event_t::array_start:
                m_path.push_back(Open::array);
                break;
            case Json::parse_event_t::object_end:
                m_keys.pop_back();
                m_path.pop_back();
                break;
            case Json::parse_event_t::array_end:
                m_path.pop_back();
                break;
            case Json::parse_event_t::key:
                seen(parsed.get<std::string>());
                break;
            default:
                break;
            }
            return true;
        };
    }

    [[nodiscard]] const std::optional<Repeat> &first() const { return m_first; }

  private:
    // What each open value on the way from the request down is; arguments may nest deep, so an
    // array costs one entry here and nothing more.
    enum class Open : char { object, array };

    void seen(std::string key) {
        // m_path[0] is the request, m_path[1] the value of its last key.
        const bool in_args = m_path.size() >= 2 && m_request_key == "args";
        if (!m_keys.back().insert(key).second && !m_first) {
            m_first = Repeat{key, !in_args ? std::string{} : m_path.size() == 2 ? key : m_argument};
        }
        if (m_path.size() == 1) {
            m_request_key = std::move(key);
        } else if (in_args && m_path.size() == 2) {
            m_argument = std::move(key);
        }
    }

    std::vector<Open> m_path;
    // The keys seen so far in each open object, innermost last.
    std::vector<std::set<std::string, std::less<>>> m_keys;
    // The last key read in the request, and in its arguments.
    std::string m_request_key;
    std::string m_argument;
    std::optional<Repeat> m_first;
};

} // namespace

std::expected<PageRequest, std::string> parse_page_request(std::string_view json) {
    RepeatedKeys repeated;
    auto message = Json::parse(json, repeated.watch(), false);
    if (!message.is_object()) {
        return std::unexpected(std::string{"invalid request: not a JSON object"});
    }
    const auto &repeat = repeated.first();
    if (repeat && repeat->argument.empty()) {
        return std::unexpected("invalid request: duplicate field `" + repeat->key + "`");
    }
    const auto id = message.find("id");
    const auto command = message.find("command");
    if (id == message.end() || !id->is_number_unsigned()) {
        return std::unexpected(std::string{"invalid request: missing request id"});
    }
    if (command == message.end() || !command->is_string()) {
        return std::unexpected(std::string{"invalid request: missing command name"});
    }
    PageRequest request{id->get<std::uint64_t>(), command->get<std::string>(), Json::object()};
    if (repeat) {
        return std::unexpected(argument_error(request.command, repeat->argument,
                                              "duplicate field `" + repeat->key + "`"));
    }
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
