#pragma once
// Commands from a page: a name, JSON arguments and exactly one reply, a JSON value or an error
// text. The application hands each command that is not one of the host's own operations to the
// program's command handler, on the main thread.

#include "deskhost/json_text.hpp"
#include "deskhost/window.hpp"

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <expected>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace deskhost {

// The host's argument error: "invalid args `<key>` for command `<command>`: <description>".
[[nodiscard]] std::string argument_error(std::string_view command, std::string_view key,
                                         std::string_view description);

// The host's rejection of a command that nothing handles: "command <name> not found".
[[nodiscard]] std::string command_not_found(std::string_view command);

// Sends the one reply of a request back to the page. Movable, not copyable; may be moved to and
// used on any thread. A responder dropped without a reply rejects the request, so no page waits
// forever.
class Responder {
  public:
    using Reply = std::function<void(std::expected<JsonText, std::string>)>;

    explicit Responder(Reply reply);
    Responder(Responder &&) noexcept;
    Responder &operator=(Responder &&) noexcept;
    Responder(const Responder &) = delete;
    Responder &operator=(const Responder &) = delete;
    ~Responder();

    void resolve(const nlohmann::json &value);
    // The page gets the text as it stands, its members in the text's order.
    void resolve(JsonText value);
    void reject(std::string error);
    // Resolves with the value or rejects with the error text.
    void respond(const std::expected<nlohmann::json, std::string> &result);
    void respond(std::expected<JsonText, std::string> result);

  private:
    Reply m_reply;
};

struct Request {
    std::string command;
    // The page's arguments: always a JSON object.
    nlohmann::json args;
    // The window whose page sent the request.
    Window window;
    Responder responder;

    // Reads one argument as T; a missing key or a value that does not convert gives the host's
    // argument error, which names the command and the key. An integer type takes only a JSON
    // integer in its range: no fraction, no wrapping of a negative number into an unsigned one.
    template <class T>
    [[nodiscard]] std::expected<T, std::string> argument(std::string_view key) const {
        const auto found = args.find(key);
        if (found == args.end()) {
            return std::unexpected(argument_error(command, key, "missing required key"));
        }
        if constexpr (std::integral<T> && !std::same_as<T, bool>) {
            if (!fits<T>(*found)) {
                return std::unexpected(argument_error(
                    command, key,
                    "expected an integer from " + std::to_string(std::numeric_limits<T>::min()) +
                        " to " + std::to_string(std::numeric_limits<T>::max()) + ", found " +
                        (found->is_number() ? found->dump() : std::string{found->type_name()})));
            }
        }
        try {
            return found->template get<T>();
        } catch (const nlohmann::json::exception &error) {
            return std::unexpected(argument_error(command, key, error.what()));
        }
    }

  private:
    template <std::integral T> [[nodiscard]] static bool fits(const nlohmann::json &value) {
        if (value.is_number_unsigned()) {
            return std::in_range<T>(value.get<std::uint64_t>());
        }
        return value.is_number_integer() && std::in_range<T>(value.get<std::int64_t>());
    }
};

} // namespace deskhost
