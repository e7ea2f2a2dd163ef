#pragma once
// A bounded queue between threads. Sending never waits: an item that finds the queue full or
// closed is dropped. Receiving waits, for ever or up to a time-out. The queue closes when its last
// sending end is gone (or its receiving end is); items already queued can still be received.
//
// The room for the items is made when the channel is, so sending and receiving touch no heap.
//
//     auto [sender, receiver] = input::bounded_channel<Action>(32);
//     sender.try_send(Action{Side::Left});        // false: dropped
//     while (auto action = receiver.receive()) {}  // until closed and empty

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace tovikin::input {

// Why `receive_for` returned without an item.
enum class ReceiveError { timeout, closed };

template <class T> class Sender;
template <class T> class Receiver;
template <class T>
[[nodiscard]] std::pair<Sender<T>, Receiver<T>> bounded_channel(std::size_t capacity);

namespace detail {

template <class T> struct ChannelState {
    explicit ChannelState(std::size_t capacity) : slots(capacity) {}

    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<T> slots; // a ring: `count` items from `first`
    std::size_t first = 0;
    std::size_t count = 0;
    std::size_t senders = 1;
    bool receiver_alive = true;

    [[nodiscard]] bool closed() const { return senders == 0 || !receiver_alive; }

    // With `mutex` held and `count` > 0.
    T take() {
        T item = std::move(slots[first]);
        first = (first + 1) % slots.size();
        --count;
        return item;
    }
};

} // namespace detail

// A sending end. Copies are further sending ends; any thread.
template <class T> class Sender {
  public:
    Sender(const Sender &other) : m_state(other.m_state) {
        const std::scoped_lock lock(m_state->mutex);
        ++m_state->senders;
    }
    Sender(Sender &&other) noexcept = default;
    Sender &operator=(const Sender &) = delete;
    Sender &operator=(Sender &&) = delete;
    ~Sender() {
        if (!m_state) {
            return;
        }
        bool last = false;
        {
            const std::scoped_lock lock(m_state->mutex);
            last = --m_state->senders == 0;
        }
        if (last) {
            m_state->arrived.notify_all();
        }
    }

    // Queues `item` without waiting. False when it was dropped: the queue is full or closed.
    bool try_send(T item) const {
        {
            const std::scoped_lock lock(m_state->mutex);
            auto &state = *m_state;
            if (state.closed() || state.count == state.slots.size()) {
                return false;
            }
            state.slots[(state.first + state.count) % state.slots.size()] = std::move(item);
            ++state.count;
        }
        m_state->arrived.notify_one();
        return true;
    }

  private:
    template <class U>
    friend std::pair<Sender<U>, Receiver<U>> bounded_channel(std::size_t capacity);
    explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : m_state(std::move(state)) {}

    std::shared_ptr<detail::ChannelState<T>> m_state;
};

// The one receiving end; one thread at a time.
template <class T> class Receiver {
  public:
    Receiver(const Receiver &) = delete;
    Receiver &operator=(const Receiver &) = delete;
    Receiver(Receiver &&other) noexcept = default;
    Receiver &operator=(Receiver &&) = delete;
    ~Receiver() {
        if (m_state) {
            const std::scoped_lock lock(m_state->mutex);
            m_state->receiver_alive = false;
        }
    }

    // Waits for the next item; none once the queue is closed and empty.
    [[nodiscard]] std::optional<T> receive() {
        std::unique_lock lock(m_state->mutex);
        m_state->arrived.wait(lock, [&] { return m_state->count > 0 || m_state->senders == 0; });
        if (m_state->count == 0) {
            return std::nullopt;
        }
        return m_state->take();
    }

    // Waits for the next item at most `timeout`.
    [[nodiscard]] std::expected<T, ReceiveError> receive_for(std::chrono::nanoseconds timeout) {
        std::unique_lock lock(m_state->mutex);
        const bool ready = m_state->arrived.wait_for(
            lock, timeout, [&] { return m_state->count > 0 || m_state->senders == 0; });
        if (m_state->count > 0) {
            return m_state->take();
        }
        return std::unexpected(ready ? ReceiveError::closed : ReceiveError::timeout);
    }

  private:
    template <class U>
    friend std::pair<Sender<U>, Receiver<U>> bounded_channel(std::size_t capacity);
    explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : m_state(std::move(state)) {}

    std::shared_ptr<detail::ChannelState<T>> m_state;
};

// A queue of `capacity` places (at least one).
template <class T> std::pair<Sender<T>, Receiver<T>> bounded_channel(std::size_t capacity) {
    auto state = std::make_shared<detail::ChannelState<T>>(capacity == 0 ? 1 : capacity);
    return {Sender<T>(state), Receiver<T>(state)};
}

} // namespace tovikin::input
