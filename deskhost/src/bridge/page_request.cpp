#include "bridge/page_request.hpp"

#include "bridge/parser_misreads.hpp"

#include "deskhost/bridge.hpp"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace deskhost::bridge {
namespace {

using Json = nlohmann::json;

// The first fault in the shape of a request, found while it is parsed: a key that an object names
// twice (the parsed value keeps only the last of the two, so the repeat is seen only then), or a
// value nested deeper than `max_nesting`.
class ShapeFaults {
  public:
    struct Fault {
        std::string description;
        // The argument (a key of `args`) that holds the fault; empty when the fault is outside
        // the arguments.
        std::string argument;
    };

    [[nodiscard]] Json::parser_callback_t watch() {
        return [this](int, Json::parse_event_t event, Json &parsed) {
            switch (event) {
            case Json::parse_event_t::object_start:
                open(Open::object);
                break;
            case Json::parse_event_t::array_start:
                open(Open::array);
                break;
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                close();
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

    [[nodiscard]] const std::optional<Fault> &first() const { return m_first; }

  private:
    enum class Open : char { object, array };

    struct Level {
        Open open;
        // The keys seen so far in this object.
        std::set<std::string, std::less<>> keys;
    };

    // m_path[0] is the request, m_path[1] the value of its last key.
    [[nodiscard]] bool in_args() const { return m_path.size() >= 2 && m_request_key == "args"; }
    [[nodiscard]] bool in_args_object() const {
        return in_args() && m_path[1].open == Open::object;
    }

    void note(std::string description, std::string argument) {
        if (!m_first) {
            m_first = Fault{std::move(description), std::move(argument)};
        }
    }

    void open(Open kind) {
        if (m_beyond > 0 || nesting_after_open() > max_nesting) {
            // Nothing within a value that is too deep is looked at; only its end is waited for.
            if (m_beyond++ == 0) {
                note("nested deeper than " + std::to_string(max_nesting) + " levels",
                     in_args_object() ? m_argument : std::string{});
            }
            return;
        }
        m_path.push_back(Level{kind, {}});
    }

    void close() {
        if (m_beyond > 0) {
            --m_beyond;
        } else {
            m_path.pop_back();
        }
    }

    // How many arrays and objects deep the value that opens now is, counted within the argument
    // (or the member of the request) that holds it.
    [[nodiscard]] std::size_t nesting_after_open() const {
        return in_args_object() ? m_path.size() - 1 : m_path.size();
    }

    void seen(std::string key) {
        if (m_beyond > 0) {
            return;
        }
        if (!m_path.back().keys.insert(key).second) {
            note("duplicate field `" + key + "`", !in_args()           ? std::string{}
                                                  : m_path.size() == 2 ? key
                                                                       : m_argument);
        }
        if (m_path.size() == 1) {
            m_request_key = std::move(key);
        } else if (in_args() && m_path.size() == 2) {
            m_argument = std::move(key);
        }
    }

    std::vector<Level> m_path;
    // How many arrays and objects are open beyond the depth looked at.
    std::size_t m_beyond = 0;
    // The last key read in the request, and in its arguments.
    std::string m_request_key;
    std::string m_argument;
    std::optional<Fault> m_first;
};

} // namespace

std::expected<PageRequest, std::string> parse_page_request(std::string_view json) {
    if (parser_misreads(json)) {
        return std::unexpected(std::string{"invalid request: not a JSON object"});
    }
    ShapeFaults faults;
    // Parsing builds even a deep value without recursion, and the value is let go of without
    // recursion too; only a copy would recurse, and a request with a value too deep goes no
    // further than this function.
    auto message = Json::parse(json, faults.watch(), false);
    if (!message.is_object()) {
        return std::unexpected(std::string{"invalid request: not a JSON object"});
    }
    const auto &fault = faults.first();
    if (fault && fault->argument.empty()) {
        return std::unexpected("invalid request: " + fault->description);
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
    if (fault) {
        return std::unexpected(
            argument_error(request.command, fault->argument, fault->description));
    }
    if (const auto args = message.find("args"); args != message.end() && !args->is_null()) {
        if (!args->is_object()) {
            return std::unexpected("invalid args for command `" + request.command +
                                   "`: expected an object");
        }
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
