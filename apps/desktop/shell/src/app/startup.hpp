#pragma once
// Start-up: the shared records and callbacks are registered, the built-in configuration is
// materialised on a thread with a large stack, the application is built from it and the main
// thread is handed to the event loop.

#include <cstddef>
#include <expected>
#include <functional>
#include <string>

namespace tovikin::main {

// The stack of the thread that materialises the built-in configuration.
inline constexpr std::size_t startup_stack_bytes = std::size_t{8} * 1024 * 1024;

// The status of every start-up failure.
inline constexpr int startup_failure_status = 101;

// Runs `work` on a new thread with a stack of `stack_bytes` and waits for it to end. Fails with
// the system's description of the error when the thread cannot be created.
[[nodiscard]] std::expected<void, std::string> run_on_thread(std::size_t stack_bytes,
                                                             const std::function<void()> &work);

// Runs the program on the calling thread, which becomes the main thread, and returns the status
// the process ends with: the one asked for by the menu's "quit", or 101 when start-up fails
// (reported on standard error).
[[nodiscard]] int start();

} // namespace tovikin::main
