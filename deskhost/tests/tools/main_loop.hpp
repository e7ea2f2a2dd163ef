#pragma once
// Helpers for tests that run GTK: the test's main thread is the host's main thread, and a test
// waits for something by running the main loop until it happens, within a generous bound.

#include <chrono>
#include <functional>

namespace deskhost::test {

// Runs the default main context until `done` holds or `limit` has passed (by default a bound of
// some seconds). Returns whether `done` holds.
[[nodiscard]] bool run_main_loop_until(const std::function<bool()> &done,
                                       std::chrono::seconds limit = std::chrono::seconds(20));

} // namespace deskhost::test
