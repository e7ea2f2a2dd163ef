#pragma once
// Helpers shared by the tests of every platform layer: printing events, building expected ones,
// recording what a callback was given and watching whether a callback is still alive.

#include "quorvel/event.hpp"
#include "quorvel/platform.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace quorvel {

inline void PrintTo(const Key &key, std::ostream *out) {
    *out << "Key{" << static_cast<int>(key.name) << ", 0x" << std::hex << key.code << std::dec
         << "}";
}

inline void PrintTo(const Event &event, std::ostream *out) {
    *out << "Event{kind " << static_cast<int>(event.kind) << ", button "
         << static_cast<int>(event.button) << ", ";
    PrintTo(event.key, out);
    *out << "}";
}

} // namespace quorvel

namespace quorvel::testing {

// How long a test waits for a tap before it reports failure instead of hanging.
inline constexpr std::chrono::seconds patience{10};

// Counts how many copies of a token exist. A callback that captures one shows whether it is still
// alive: zero once it has been released, below zero after a double release.
class LiveCount {
  public:
    class Token {
      public:
        explicit Token(std::shared_ptr<std::atomic<int>> live) : m_live(std::move(live)) {
            ++*m_live;
        }
        Token(const Token &other) : m_live(other.m_live) { ++*m_live; }
        Token(Token &&other) noexcept : m_live(other.m_live) { ++*m_live; }
        Token &operator=(const Token &) = delete;
        ~Token() { --*m_live; }

      private:
        std::shared_ptr<std::atomic<int>> m_live;
    };

    [[nodiscard]] Token token() const { return Token(m_live); }
    [[nodiscard]] int live() const { return *m_live; }

    // Waits, within the patience, until no token is left.
    [[nodiscard]] bool wait_until_released() const {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (*m_live != 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return *m_live == 0;
    }

  private:
    std::shared_ptr<std::atomic<int>> m_live = std::make_shared<std::atomic<int>>(0);
};

// What a callback was given, and on which thread.
class Recorder {
  public:
    [[nodiscard]] platform::Callback callback(const LiveCount &count) {
        return [this, token = count.token()](const Event &event) { record(event); };
    }

    void record(const Event &event) {
        std::array<char, 16> name{};
        pthread_getname_np(pthread_self(), name.data(), name.size());
        {
            const std::lock_guard lock(m_mutex);
            m_events.push_back(event);
            m_thread_name = name.data();
        }
        m_changed.notify_all();
    }

    // Waits, within the patience, until at least `count` events arrived.
    [[nodiscard]] bool wait_for(std::size_t count) const {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, patience, [&] { return m_events.size() >= count; });
    }

    // The events so far, with their times cleared so that they compare by content.
    [[nodiscard]] std::vector<Event> events() const {
        const std::lock_guard lock(m_mutex);
        auto events = m_events;
        for (auto &event : events) {
            event.time = {};
        }
        return events;
    }

    [[nodiscard]] std::vector<Event> timed_events() const {
        const std::lock_guard lock(m_mutex);
        return m_events;
    }

    [[nodiscard]] std::string thread_name() const {
        const std::lock_guard lock(m_mutex);
        return m_thread_name;
    }

    void clear() {
        const std::lock_guard lock(m_mutex);
        m_events.clear();
    }

  private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Event> m_events;
    std::string m_thread_name;
};

inline Event key(EventKind kind, KeyName name, std::uint32_t code = 0) {
    return Event{{}, kind, 0, Key{name, code}};
}

inline Event button(EventKind kind, std::uint8_t number) { return Event{{}, kind, number, Key{}}; }

} // namespace quorvel::testing
