// The choice between the Linux sources and the system queries, with the environment set up by the
// test: a folder of stand-in devices and no X display (X RECORD itself is tested on a display).
#include "event_support.hpp"
#include "linux_test_support.hpp"
#include "platform/linux/linux_layer.hpp"
#include "quorvel/platform.hpp"

#include <gtest/gtest.h>

namespace quorvel::testing {
namespace {

namespace linux_input = platform::linux_input;

struct ChoiceCase {
    const char *name;
    std::vector<std::pair<DeviceKind, bool>> devices;
    bool wayland;
    // Empty when the start succeeds.
    std::optional<Error::Kind> failure;
    std::vector<std::string> failure_says;
};

TEST(LinuxPlatform, StartsTheEvdevSourceOrSaysWhyNoSourceCanStart) {
    constexpr bool denied = true;
    constexpr bool wayland = true;
    // clang-format off
    const ChoiceCase cases[] = {
        {"a readable keyboard", {{DeviceKind::Keyboard, false}}, false, {}, {}},
        {"a readable keyboard in a Wayland session", {{DeviceKind::Keyboard, false}}, wayland, {},
         {}},
        {"devices that may not be read", {{DeviceKind::Keyboard, denied}}, false,
         Error::Kind::DeviceAccessDenied, {}},
        {"devices that may not be read, in a Wayland session",
         {{DeviceKind::Other, false}, {DeviceKind::Mouse, denied}}, wayland,
         Error::Kind::DeviceAccessDenied, {}},
        {"no devices and no X display", {}, false, Error::Kind::Platform,
         {"evdev: no input devices in ", "X RECORD: no X display"}},
        {"no keyboard or mouse in a Wayland session", {{DeviceKind::Other, false}}, wayland,
         Error::Kind::Platform, {"no keyboard or mouse", "Wayland"}},
    };
    // clang-format on
    for (const auto &test : cases) {
        FakeDevices devices;
        for (std::size_t index = 0; index < test.devices.size(); ++index) {
            devices.add("event" + std::to_string(index), test.devices[index].first,
                        test.devices[index].second);
        }
        // In a Wayland session a reachable X display changes nothing; this one would not answer.
        const linux_input::Environment environment{devices.config(), test.wayland ? ":65000" : "",
                                                   test.wayland};
        EXPECT_EQ(linux_input::input_access_granted(environment), !test.failure) << test.name;

        LiveCount callback_copies;
        auto started = linux_input::start([token = callback_copies.token()](const Event &) {}, {},
                                          environment);
        if (!test.failure) {
            EXPECT_TRUE(started) << test.name << ": " << started.error().message();
            continue;
        }
        ASSERT_FALSE(started) << test.name;
        EXPECT_EQ(started.error().kind(), *test.failure) << test.name;
        for (const auto &part : test.failure_says) {
            EXPECT_NE(started.error().message().find(part), std::string::npos)
                << test.name << ": " << started.error().message();
        }
        EXPECT_EQ(callback_copies.live(), 0) << test.name << ": the callback must be released";
    }
}

TEST(LinuxPlatform, NoSettingsPaneAndNoSecureInput) {
    const auto requested = platform::request_input_access();
    ASSERT_FALSE(requested);
    EXPECT_NE(requested.error().find("input group"), std::string::npos) << requested.error();
    EXPECT_FALSE(platform::secure_input_enabled());
}

TEST(Errors, EachKindSaysWhatHappened) {
    EXPECT_EQ(Error::input_monitoring_denied().kind(), Error::Kind::InputMonitoringDenied);
    EXPECT_EQ(Error::device_access_denied().kind(), Error::Kind::DeviceAccessDenied);
    EXPECT_EQ(Error::platform("it broke").message(), "it broke");
    const auto io = Error::io(std::make_error_code(std::errc::permission_denied));
    EXPECT_EQ(io.kind(), Error::Kind::Io);
    EXPECT_EQ(io.io_error(), std::errc::permission_denied);
    EXPECT_EQ(io.message(), std::make_error_code(std::errc::permission_denied).message());
}

} // namespace
} // namespace quorvel::testing
