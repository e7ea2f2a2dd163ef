#pragma once
// Work that waits until the test runs it: the fake's task runtime, so a test decides exactly when
// "in the background" happens.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace deskhost::testing {

class FakeWorkQueue {
  public:
    // Any thread.
    void post(std::function<void()> work);

    // Runs queued work in order, including work queued while running, until the queue is empty.
    // Returns how many pieces ran.
    std::size_t run_all();

    [[nodiscard]] std::size_t pending() const;

  private:
    mutable std::mutex m_lock;
    std::deque<std::function<void()>> m_queue;
};

} // namespace deskhost::testing
