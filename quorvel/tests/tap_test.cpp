// The tap's life on the stand-in: start and its failures, the tap thread, the handshake, shutdown.
#include "platform/macos/tap.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace quorvel::testing {
namespace {

namespace apple = platform::macos::apple;
namespace tap = platform::macos::tap;
using enum EventKind;

class Tap : public StandinTest {
  protected:
    LiveCount callback_copies;
    Recorder recorder;

    auto start(platform::TapOptions options = {}) {
        return tap::start(recorder.callback(callback_copies), options);
    }
};

TEST_F(Tap, InstallsAListenOnlyTapOnItsOwnNamedThread) {
    auto running = start();
    ASSERT_TRUE(running) << running.error().message();

    const auto request = standin::last_tap_request();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->location, apple::kCGHIDEventTap);
    EXPECT_EQ(request->placement, apple::kCGHeadInsertEventTap);
    EXPECT_EQ(request->options, apple::kCGEventTapOptionListenOnly);
    EXPECT_EQ(standin::tap_enable_calls(), 1);

    ASSERT_TRUE(standin::post({.type = apple::kCGEventKeyDown, .key_code = 0x01}));
    ASSERT_TRUE(standin::flush());
    EXPECT_EQ(recorder.events(), std::vector<Event>{key(KeyPress, KeyName::S)});
    // Linux keeps 15 bytes of "quorvel-macos-tap".
    EXPECT_EQ(recorder.thread_name(), "quorvel-macos-t");
}

// Every observed event type reaches the callback through the system; pointer movement, dragging and
// scrolling are not asked for and so never arrive.
TEST_F(Tap, ReportsEachObservedKindAndNothingElse) {
    auto running = start();
    ASSERT_TRUE(running) << running.error().message();
    const std::vector<standin::SystemEvent> events = {
        {.type = apple::kCGEventMouseMoved},
        {.type = apple::kCGEventLeftMouseDown},
        {.type = 6 /* left mouse dragged */},
        {.type = apple::kCGEventLeftMouseUp},
        {.type = apple::kCGEventRightMouseDown},
        {.type = apple::kCGEventRightMouseUp},
        {.type = apple::kCGEventOtherMouseDown, .button_number = 2},
        {.type = apple::kCGEventOtherMouseUp, .button_number = 2},
        {.type = apple::kCGEventScrollWheel},
        {.type = apple::kCGEventKeyDown, .key_code = 0x31},
        {.type = apple::kCGEventKeyDown, .key_code = 0x31, .autorepeat = 1},
        {.type = apple::kCGEventKeyUp, .key_code = 0x31},
        {.type = apple::kCGEventFlagsChanged, .key_code = 0x3C, .flags = 0x20004},
        {.type = apple::kCGEventFlagsChanged, .key_code = 0x3C, .flags = 0},
    };
    for (const auto &event : events) {
        ASSERT_TRUE(standin::post(event));
    }
    ASSERT_TRUE(standin::flush());
    EXPECT_EQ(recorder.events(),
              (std::vector<Event>{
                  button(ButtonPress, 0), button(ButtonRelease, 0), button(ButtonPress, 1),
                  button(ButtonRelease, 1), button(ButtonPress, 2), button(ButtonRelease, 2),
                  key(KeyPress, KeyName::Space), key(KeyRepeat, KeyName::Space),
                  key(KeyRelease, KeyName::Space), key(KeyPress, KeyName::ShiftRight),
                  key(KeyRelease, KeyName::ShiftRight)}));
}

TEST_F(Tap, RepeatAsPressOptionReachesTheCallback) {
    auto running = start({.repeat_as_press = true});
    ASSERT_TRUE(running) << running.error().message();
    ASSERT_TRUE(standin::post({.type = apple::kCGEventKeyDown, .key_code = 0x00, .autorepeat = 1}));
    ASSERT_TRUE(standin::flush());
    EXPECT_EQ(recorder.events(), std::vector<Event>{key(KeyPress, KeyName::A)});
}

TEST_F(Tap, EventTimesFollowTheirArrival) {
    auto running = start();
    ASSERT_TRUE(running) << running.error().message();
    const auto before = Clock::now();
    ASSERT_TRUE(standin::post({.type = apple::kCGEventLeftMouseDown}));
    ASSERT_TRUE(standin::post({.type = apple::kCGEventLeftMouseUp}));
    ASSERT_TRUE(standin::flush());
    const auto after = Clock::now();
    const auto events = recorder.timed_events();
    ASSERT_EQ(events.size(), 2U);
    EXPECT_LE(before, events[0].time);
    EXPECT_LE(events[0].time, events[1].time);
    EXPECT_LE(events[1].time, after);
}

TEST_F(Tap, StaysSilentOnceTheSystemDisablesIt) {
    auto running = start();
    ASSERT_TRUE(running) << running.error().message();
    ASSERT_TRUE(standin::disable_tap(apple::kCGEventTapDisabledByTimeout));
    ASSERT_TRUE(standin::post({.type = apple::kCGEventKeyDown, .key_code = 0x00}));
    ASSERT_TRUE(standin::flush());
    EXPECT_EQ(recorder.events(), std::vector<Event>{});
    EXPECT_EQ(standin::tap_enable_calls(), 1) << "the tap must not be enabled again";
}

TEST_F(Tap, StopEndsTheThreadAndReleasesTheCallbackOnce) {
    auto running = start();
    ASSERT_TRUE(running) << running.error().message();
    EXPECT_EQ(callback_copies.live(), 1);
    running->reset();
    // The guard waited for the thread, whose run loop went with it.
    EXPECT_EQ(standin::live_objects(), 0U);
    EXPECT_EQ(callback_copies.live(), 0);
    EXPECT_GE(standin::run_loop_stop_calls(), 1);
}

TEST_F(Tap, DroppedRightAfterCreationEndsEveryTime) {
    for (int round = 0; round < 200; ++round) {
        {
            auto running = start();
            ASSERT_TRUE(running) << running.error().message();
        }
        ASSERT_EQ(standin::live_objects(), 0U) << "round " << round;
        ASSERT_EQ(callback_copies.live(), 0) << "round " << round;
    }
}

// A stop that comes after start returned but before the thread waits in its run loop, which forgets
// a stop made while it is not running, must still end the thread.
TEST_F(Tap, StopBeforeTheLoopRunsStillEndsTheThread) {
    standin::hold_run_loop_entry();
    auto running = start();
    ASSERT_TRUE(running) << running.error().message();
    ASSERT_TRUE(standin::wait_until_run_loop_held());

    auto stopped = std::make_shared<std::promise<void>>();
    auto stopped_future = stopped->get_future();
    std::thread stopper([guard = std::move(*running), stopped]() mutable {
        guard.reset();
        stopped->set_value();
    });
    // Let the first stop go to the loop that is not yet running, then let the loop start.
    const auto deadline = std::chrono::steady_clock::now() + standin::patience;
    while (standin::run_loop_stop_calls() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_GE(standin::run_loop_stop_calls(), 1) << "dropping the tap did not stop its run loop";
    standin::release_run_loop_entry();

    const bool ended = stopped_future.wait_for(standin::patience) == std::future_status::ready;
    if (!ended) {
        stopper.detach();
        FAIL() << "dropping the tap did not return: the tap thread kept waiting in its loop";
    }
    stopper.join();
    EXPECT_EQ(standin::live_objects(), 0U);
    EXPECT_EQ(callback_copies.live(), 0);
}

TEST_F(Tap, WithoutAccessFailsAtOnceWithoutAThread) {
    for (const auto answer : {apple::kIOHIDAccessTypeDenied, apple::kIOHIDAccessTypeUnknown}) {
        standin::reset();
        standin::set_listen_access(answer);
        auto running = start();
        ASSERT_FALSE(running);
        EXPECT_EQ(running.error().kind(), Error::Kind::InputMonitoringDenied);
        EXPECT_FALSE(standin::last_tap_request()) << "no tap thread may have been started";
        EXPECT_EQ(callback_copies.live(), 0) << "the callback must be released";
    }
}

struct FailedStep {
    void (*make_fail)();
    const char *message;
};

class TapStepFailure : public Tap, public ::testing::WithParamInterface<FailedStep> {};

TEST_P(TapStepFailure, EndsTheStartWithThatStepsErrorAndLeavesNothing) {
    GetParam().make_fail();
    auto running = start();
    ASSERT_FALSE(running);
    EXPECT_EQ(running.error().kind(), Error::Kind::Platform);
    EXPECT_EQ(running.error().message(), GetParam().message);
    // Start waited for the thread, which released what it had made, and then the context.
    EXPECT_EQ(standin::live_objects(), 0U);
    EXPECT_EQ(callback_copies.live(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, TapStepFailure,
    ::testing::Values(
        FailedStep{standin::fail_tap_creation,
                   "CGEventTapCreate returned null — most likely Input Monitoring permission was "
                   "revoked between the permission check and tap creation"},
        FailedStep{standin::fail_source_creation, "CFMachPortCreateRunLoopSource returned null"},
        FailedStep{standin::fail_current_run_loop, "CFRunLoop::current() returned None"}));

TEST_F(Tap, HandshakeTimeOutLeavesTheContextToTheThreadWhichNeverRunsItsLoop) {
    standin::stall_tap_creation();
    auto running =
        tap::start(recorder.callback(callback_copies), {}, std::chrono::milliseconds(50));
    ASSERT_FALSE(running);
    EXPECT_EQ(running.error().kind(), Error::Kind::Platform);
    EXPECT_EQ(running.error().message(), "tap creation handshake timed out");
    ASSERT_TRUE(standin::wait_until_tap_creation_stalled());
    EXPECT_EQ(callback_copies.live(), 1) << "the stalled thread still uses the context";

    standin::release_tap_creation();
    // The thread makes its tap, finds nobody listening, releases it all and ends without running
    // its loop; a thread left in its loop would keep its objects and the context forever.
    EXPECT_TRUE(standin::wait_until_no_live_objects());
    EXPECT_TRUE(callback_copies.wait_until_released());
}

} // namespace
} // namespace quorvel::testing
