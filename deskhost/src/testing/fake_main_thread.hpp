#pragma once
// The fake's main thread: posted work waits in a queue until the test runs it, so a test decides
// exactly when "later on the main thread" happens.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace deskhost::testing {

class FakeMainThread {
  public:
    // Any thread.
    void post(std::function<void()> work);

    // Runs queued work in order, including work queued while running, until the queue is empty.
    // Returns how many pieces ran.
    std::size_t run_posted();

    [[nodiscard]] std::size_t pending() const;

  private:
    mutable std::mutex m_lock;
    std::deque<std::function<void()>> m_queue;
};

} // namespace deskhost::testing
