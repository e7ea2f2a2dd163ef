#include "handshake.hpp"

#include <condition_variable>
#include <mutex>

namespace quorvel::platform::macos::tap {

struct HandshakeState {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<HandshakeMessage> message;
    bool sent = false;
    bool sender_gone = false;
    bool closed = false;
};

HandshakeSender::HandshakeSender(std::shared_ptr<HandshakeState> state)
    : m_state(std::move(state)) {}

HandshakeSender::~HandshakeSender() {
    if (!m_state) {
        return;
    }
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->sender_gone = true;
    }
    m_state->changed.notify_all();
}

bool HandshakeSender::send(HandshakeMessage message) {
    {
        const std::lock_guard lock(m_state->mutex);
        if (m_state->closed || m_state->sent) {
            return false;
        }
        m_state->message = std::move(message);
        m_state->sent = true;
    }
    m_state->changed.notify_all();
    return true;
}

HandshakeReceiver::HandshakeReceiver(std::shared_ptr<HandshakeState> state)
    : m_state(std::move(state)) {}

HandshakeReceiver::~HandshakeReceiver() {
    if (!m_state) {
        return;
    }
    const std::lock_guard lock(m_state->mutex);
    m_state->closed = true;
}

std::optional<HandshakeMessage> HandshakeReceiver::receive_until(Clock::time_point deadline) {
    std::unique_lock lock(m_state->mutex);
    m_state->changed.wait_until(
        lock, deadline, [&] { return m_state->message.has_value() || m_state->sender_gone; });
    if (m_state->message) {
        return std::exchange(m_state->message, std::nullopt);
    }
    m_state->closed = true;
    return std::nullopt;
}

std::pair<HandshakeSender, HandshakeReceiver> make_handshake() {
    auto state = std::make_shared<HandshakeState>();
    return {HandshakeSender(state), HandshakeReceiver(state)};
}

} // namespace quorvel::platform::macos::tap
