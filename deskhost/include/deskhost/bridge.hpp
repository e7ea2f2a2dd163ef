#pragma once
// Commands from a page: a name, JSON arguments and exactly one reply, a JSON value or an error
// text. The application hands each command that is not one of the host's own operations to the
// program's command handler, on the main thread.

#include "deskhost/window.hpp"

#include <nlohmann/json.hpp>

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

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
    using Reply = std::function<void(std::expected<nlohmann::json, std::string>)>;

    explicit Responder(Reply reply);
    Responder(Responder &&) noexcept;
    Responder &operator=(Responder &&) noexcept;
    Responder(const Responder &) = delete;
    Responder &operator=(const Responder &) = delete;
    ~Responder();

    void resolve(nlohmann::json value);
    void reject(std::string error);
    // Resolves with the value or rejects with the error text.
    void respond(std::expected<nlohmann::json, std::string> result);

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
    // argument error, which names the command and the key.
    template <class T>
    [[nodiscard]] std::expected<T, std::string> argument(std::string_view key) const {
        const auto found = args.find(key);
        if (found == args.end()) {
            return std::unexpected(argument_error(command, key, "missing required key"));
        }
        try {
            return found->template get<T>();
        } catch (const nlohmann::json::exception &error) {
            return std::unexpected(argument_error(command, key, error.what()));
        }
    }
};

} // namespace deskhost
