// The tap the program keeps, through the platform entry of macOS builds, on the stand-in.
#include "quorvel/sink.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

namespace quorvel::testing {
namespace {

namespace apple = platform::macos::apple;
using sink::CallbackTap;
using enum EventKind;

class CallbackTapOnMac : public StandinTest {
  protected:
    LiveCount callback_copies;
    Recorder recorder;
};

TEST_F(CallbackTapOnMac, HandsEventsToTheCallbackWithRepeatsAsRepeats) {
    auto tap = CallbackTap::create(recorder.callback(callback_copies));
    ASSERT_TRUE(tap) << tap.error().message();
    ASSERT_TRUE(standin::post({.type = apple::kCGEventKeyDown, .key_code = 0x00}));
    ASSERT_TRUE(standin::post({.type = apple::kCGEventKeyDown, .key_code = 0x00, .autorepeat = 1}));
    ASSERT_TRUE(standin::post({.type = apple::kCGEventKeyUp, .key_code = 0x00}));
    ASSERT_TRUE(standin::flush());
    EXPECT_EQ(recorder.events(),
              (std::vector<Event>{key(KeyPress, KeyName::A), key(KeyRepeat, KeyName::A),
                                  key(KeyRelease, KeyName::A)}));
}

TEST_F(CallbackTapOnMac, DroppingItStopsTheTapAndReleasesTheCallback) {
    std::optional<CallbackTap> kept;
    {
        auto tap = CallbackTap::create(recorder.callback(callback_copies));
        ASSERT_TRUE(tap) << tap.error().message();
        kept.emplace(std::move(*tap));
    }
    // Moving it on did not stop it.
    EXPECT_EQ(callback_copies.live(), 1);
    EXPECT_TRUE(standin::post({.type = apple::kCGEventLeftMouseDown}));
    ASSERT_TRUE(standin::flush());
    EXPECT_EQ(recorder.events(), std::vector<Event>{button(ButtonPress, 0)});

    kept.reset();
    EXPECT_EQ(callback_copies.live(), 0);
    EXPECT_EQ(standin::live_objects(), 0U);
    EXPECT_FALSE(standin::post({.type = apple::kCGEventLeftMouseUp})) << "no tap is left";
}

TEST_F(CallbackTapOnMac, WithoutAccessGivesTheStartsError) {
    standin::set_listen_access(apple::kIOHIDAccessTypeDenied);
    const auto tap = CallbackTap::create(recorder.callback(callback_copies));
    ASSERT_FALSE(tap);
    EXPECT_EQ(tap.error().kind(), Error::Kind::InputMonitoringDenied);
    EXPECT_EQ(callback_copies.live(), 0);
}

TEST_F(CallbackTapOnMac, PlatformQueriesGoToTheMacLayer) {
    standin::set_listen_access(apple::kIOHIDAccessTypeDenied);
    EXPECT_FALSE(platform::input_access_granted());
    standin::set_listen_access(apple::kIOHIDAccessTypeGranted);
    EXPECT_TRUE(platform::input_access_granted());
    standin::set_secure_input(true);
    EXPECT_TRUE(platform::secure_input_enabled());
    EXPECT_TRUE(platform::request_input_access());
    EXPECT_EQ(standin::open_commands().size(), 1U);
}

} // namespace
} // namespace quorvel::testing
