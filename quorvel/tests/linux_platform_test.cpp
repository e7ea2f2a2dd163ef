// The library as Linux builds get it, before Linux input capture exists.
#include "quorvel/platform.hpp"
#include "quorvel/sink.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace quorvel {
namespace {

TEST(LinuxPlatform, StartSaysCaptureIsNotAvailableAndReleasesTheCallback) {
    auto alive = std::make_shared<int>(0);
    std::weak_ptr<int> watch = alive;
    auto started = platform::start([kept = std::move(alive)](const Event &) {}, {});
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().kind(), Error::Kind::Platform);
    EXPECT_NE(started.error().message().find("not available on Linux"), std::string::npos)
        << started.error().message();
    EXPECT_TRUE(watch.expired());
}

TEST(LinuxPlatform, CallbackTapGivesTheSameError) {
    const auto tap = sink::CallbackTap::create([](const Event &) {});
    ASSERT_FALSE(tap);
    EXPECT_EQ(tap.error().kind(), Error::Kind::Platform);
}

TEST(LinuxPlatform, QueriesAnswerForAMachineWithoutCapture) {
    EXPECT_TRUE(platform::input_access_granted()) << "the start, not a permission, says what lacks";
    EXPECT_FALSE(platform::secure_input_enabled());
    const auto requested = platform::request_input_access();
    ASSERT_FALSE(requested);
    EXPECT_FALSE(requested.error().empty());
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
} // namespace quorvel
