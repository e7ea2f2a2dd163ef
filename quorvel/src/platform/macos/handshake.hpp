#pragma once
// The one-message channel on which the tap thread tells start whether its tap runs. Start may give
// up waiting; from then on the thread's send fails, so the thread knows nobody will stop its run
// loop and must not run it. Both ends may live on different threads.

#include "apple.hpp"
#include "quorvel/error.hpp"
#include "quorvel/event.hpp"

#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace quorvel::platform::macos::tap {

// The tap thread's run loop, handed to the thread that will stop it.
struct SendableRunLoopPtr {
    apple::CFRunLoopRef loop = nullptr;
};

using HandshakeMessage = std::variant<SendableRunLoopPtr, Error>;

struct HandshakeState;

class HandshakeSender {
  public:
    explicit HandshakeSender(std::shared_ptr<HandshakeState> state);
    HandshakeSender(HandshakeSender &&) noexcept = default;
    HandshakeSender &operator=(HandshakeSender &&) noexcept = delete;
    // Without a message sent, the receiver learns that none will come.
    ~HandshakeSender();

    // False when the receiver has stopped listening (or a message was sent already): the message is
    // dropped.
    [[nodiscard]] bool send(HandshakeMessage message);

  private:
    std::shared_ptr<HandshakeState> m_state;
};

class HandshakeReceiver {
  public:
    explicit HandshakeReceiver(std::shared_ptr<HandshakeState> state);
    HandshakeReceiver(HandshakeReceiver &&) noexcept = default;
    HandshakeReceiver &operator=(HandshakeReceiver &&) noexcept = delete;
    ~HandshakeReceiver();

    // The message, or nothing when the deadline passed or the sender went away without sending. In
    // that case the channel is closed in the same step, so a message cannot slip in unseen
    // afterwards.
    [[nodiscard]] std::optional<HandshakeMessage> receive_until(Clock::time_point deadline);

  private:
    std::shared_ptr<HandshakeState> m_state;
};

[[nodiscard]] std::pair<HandshakeSender, HandshakeReceiver> make_handshake();

} // namespace quorvel::platform::macos::tap
