#pragma once
// The stand-in of Apple's functions that the macOS layer calls, for builds off Apple, and the
// controls by which tests play the system: grant or deny the access, make a step of the tap thread
// fail or stall, post events, disable the tap, and read back what the layer did, including every
// CoreFoundation object's retain count, so that a leak or an extra release shows.
//
// It behaves as the layer may expect of the real system and no kinder: events reach a tap only
// while it is enabled, its source sits on a running run loop in the common modes and the event type
// is in its mask; a run loop stopped while it is not running does not remember the stop; each
// thread owns its run loop and lets go of it when it ends.

#include "../apple.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::platform::macos::standin {

// How long a control waits for the layer before it reports failure instead of hanging.
inline constexpr std::chrono::seconds patience{10};

struct SystemEvent {
    apple::CGEventType type = 0;
    std::int64_t key_code = 0;
    apple::CGEventFlags flags = 0;
    std::int64_t autorepeat = 0;
    std::int64_t button_number = 0;
};

struct TapRequest {
    apple::CGEventTapLocation location = 0;
    apple::CGEventTapPlacement placement = 0;
    apple::CGEventTapOptions options = 0;
    apple::CGEventMask mask = 0;
};

// Everything back to a system that grants the access and creates what is asked, with nothing
// recorded. Call it only while no tap thread is alive.
void reset();

// The system's answers.
void set_listen_access(apple::IOHIDAccessType answer);
void set_secure_input(bool on);
// Makes starting the `open` command fail with this reason.
void fail_open_command(std::string reason);

// Makes a step of the tap thread fail: the tap, its run-loop source, or the thread's run loop.
void fail_tap_creation();
void fail_source_creation();
void fail_current_run_loop();

// Keeps CGEventTapCreate from returning until released, so that a start runs out its handshake.
void stall_tap_creation();
[[nodiscard]] bool wait_until_tap_creation_stalled();
void release_tap_creation();

// Holds the next CFRunLoopRun at its entry, before it would see a stop, until released.
void hold_run_loop_entry();
[[nodiscard]] bool wait_until_run_loop_held();
void release_run_loop_entry();

// Queues an event for the tap on its run loop. False when no tap source is on a run loop.
[[nodiscard]] bool post(const SystemEvent &event);
// The system disables the tap and tells its callback with `notice`, as it does when a tap is slow.
[[nodiscard]] bool disable_tap(apple::CGEventType notice);
// Waits until everything posted so far has been handled. False when that does not happen in time.
[[nodiscard]] bool flush();

// What the layer did.
[[nodiscard]] std::optional<TapRequest> last_tap_request();
[[nodiscard]] int tap_enable_calls();
[[nodiscard]] int run_loop_stop_calls();
[[nodiscard]] int check_access_calls();
[[nodiscard]] std::vector<apple::IOHIDRequestType> access_requests();
[[nodiscard]] std::vector<std::string> open_commands();
// Callback calls that returned another event than the one given.
[[nodiscard]] int changed_events();
// CoreFoundation objects not yet freed.
[[nodiscard]] std::size_t live_objects();
// Waits until every CoreFoundation object has been freed; false when that does not happen in time.
[[nodiscard]] bool wait_until_no_live_objects();
// Releases of objects already freed (or never made), and other calls given a freed object.
[[nodiscard]] int bad_releases();
[[nodiscard]] int stale_uses();

namespace detail {
// The stand-in's `open` command: notes the argument and answers the failure set, if any.
[[nodiscard]] std::optional<std::string> record_open_command(std::string argument);
} // namespace detail

} // namespace quorvel::platform::macos::standin

namespace quorvel::platform::macos::apple {

// An event as the stand-in hands it to a tap; tests may also build one to call a callback directly.
struct CGEventOpaque {
    standin::SystemEvent event;
};

} // namespace quorvel::platform::macos::apple
