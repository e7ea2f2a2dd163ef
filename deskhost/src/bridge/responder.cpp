#include "deskhost/bridge.hpp"

namespace deskhost {

Responder::Responder(Reply reply) : m_reply(std::move(reply)) {}

Responder::Responder(Responder &&other) noexcept : m_reply(std::exchange(other.m_reply, {})) {}

Responder &Responder::operator=(Responder &&other) noexcept {
    if (this != &other) {
        if (m_reply) {
            m_reply(std::unexpected(std::string{"the request was dropped without a reply"}));
        }
        m_reply = std::exchange(other.m_reply, {});
    }
    return *this;
}

Responder::~Responder() {
    if (m_reply) {
        m_reply(std::unexpected(std::string{"the request was dropped without a reply"}));
    }
}

void Responder::resolve(const nlohmann::json &value) { respond(JsonText::of(value)); }

void Responder::resolve(JsonText value) { respond(std::move(value)); }

void Responder::reject(std::string error) {
    respond(std::expected<JsonText, std::string>{std::unexpect, std::move(error)});
}

void Responder::respond(const std::expected<nlohmann::json, std::string> &result) {
    if (!result) {
        return reject(result.error());
    }
    resolve(*result);
}

void Responder::respond(std::expected<JsonText, std::string> result) {
    if (auto reply = std::exchange(m_reply, {})) {
        reply(std::move(result));
    }
}

std::string argument_error(std::string_view command, std::string_view key,
                           std::string_view description) {
    return "invalid args `" + std::string{key} + "` for command `" + std::string{command} +
           "`: " + std::string{description};
}

std::string command_not_found(std::string_view command) {
    return "command " + std::string{command} + " not found";
}

} // namespace deskhost
