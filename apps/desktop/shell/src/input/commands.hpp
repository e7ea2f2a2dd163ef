#pragma once
// The five input commands of the page bridge: starting and stopping capture, asking for the input
// access, and the keyboard-access guide window (label `permissions`). Each answers its reply or a
// fixed error text that never carries the underlying error.

#include "input/controller.hpp"

#include <deskhost/app.hpp>
#include <quorvel/error.hpp>

#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace tovikin::input {

// Starts a named worker thread; the production form is `start_detached_thread`. Tests replace it
// to watch the threads or to make one fail to start.
using ThreadStarter = std::function<std::expected<void, std::string>(
    std::string_view name, std::move_only_function<void()> body)>;

// The status a tap that could not be created leaves: a missing permission or unusable devices
// ask the user for access; anything else makes capture unavailable.
[[nodiscard]] InputStatus status_after(const quorvel::Error &error);

// Main thread. Holds the controller's tap lock and then its status lock for its whole run, which
// may wait up to about two seconds for the tap to start. Answers the current status when capture
// runs already, `permissionRequired` or `unavailable` when the tap cannot start, and `listening`
// once the tap and the three worker threads run; a start that listens marks the held input
// changed, so that the pet is sent a snapshot. When a worker thread cannot be started, the new tap
// is stopped, the threads already started end and the status stays as it was.
[[nodiscard]] std::expected<InputStatus, std::string> start_input(const deskhost::App &app,
                                                                  InputController &controller);
[[nodiscard]] std::expected<InputStatus, std::string>
start_input(const deskhost::App &app, InputController &controller, const ThreadStarter &start);

// Main thread. Ends the worker threads, forgets held input, sends `props:clear` to `pet`, stops
// the tap and sets the status to `disabled`, taking one lock at a time. Succeeds when nothing runs.
[[nodiscard]] std::expected<void, std::string> stop_input(const deskhost::App &app,
                                                          InputController &controller);

// Asks the system for the input access and shows where the user grants it; does not start
// capture. Any thread.
[[nodiscard]] std::expected<void, std::string> request_input_permission();

// Shows and focuses the guide window, creating it when there is none. A task of the async
// runtime: it waits for the main thread.
[[nodiscard]] std::expected<void, std::string> show_input_guide(const deskhost::App &app);

// Asks the guide window to close, if there is one.
[[nodiscard]] std::expected<void, std::string> dismiss_input_guide(const deskhost::App &app);

} // namespace tovikin::input
