#pragma once
// The fake's main thread: a thread of its own that runs posted and waited-for work in order, as
// the real host's event loop does. A caller on another thread that waits for it waits at most
// `wait_limit`; past that the two threads are taken to wait for each other (a lock held while
// waiting for the main thread, which needs that lock) and the process aborts with a message, so
// the test fails instead of hanging.

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>

namespace deskhost::testing {

class FakeMainThread {
  public:
    static constexpr std::chrono::milliseconds default_wait_limit{30'000};

    // Starts the thread, which takes work until `end`.
    FakeMainThread();
    FakeMainThread(const FakeMainThread &) = delete;
    FakeMainThread &operator=(const FakeMainThread &) = delete;
    // Ends the loop and joins the thread (or lets it finish alone when called on it).
    ~FakeMainThread();

    // Runs `work` on the main thread later. False once the loop has ended; the work is dropped.
    // Any thread.
    bool post(std::function<void()> work);
    // Runs `work` on the main thread and waits for it; on the main thread it runs inline. An
    // exception thrown by `work` reaches the caller. False when the loop ended before the work
    // ran. Any thread.
    bool post_and_wait(std::function<void()> work);
    // Waits until the main thread has nothing queued and runs nothing (at once on the main thread).
    void wait_idle();
    // How many pieces of posted (not waited-for) work ran since the previous call.
    std::size_t take_posted_count();
    // Stops taking work: queued work is dropped and waiting callers return. Off the main thread
    // it also waits for the work running now, so that nothing runs there afterwards. Any thread.
    void end();

    [[nodiscard]] bool on_main_thread() const;
    [[nodiscard]] bool ended() const;
    // How long a caller waits for the main thread before the fake declares a deadlock.
    void set_wait_limit(std::chrono::milliseconds limit);

  private:
    struct State;

    const std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace deskhost::testing

namespace deskhost::testing {

// Runs `work`, which returns a std::expected with a text error, on the main thread and hands back
// its result; an error once the loop has ended. Any thread.
template <class Work>
[[nodiscard]] auto wait_on(FakeMainThread &main, Work &&work) -> std::invoke_result_t<Work &> {
    std::invoke_result_t<Work &> result = std::unexpected(std::string{"the application has ended"});
    main.post_and_wait([&] { result = work(); });
    return result;
}

} // namespace deskhost::testing
