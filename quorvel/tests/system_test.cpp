// The macOS system queries of input capture on the stand-in.
#include "platform/macos/system.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

namespace quorvel::testing {
namespace {

namespace apple = platform::macos::apple;
namespace system = platform::macos::system;

using SystemQueries = StandinTest;

TEST_F(SystemQueries, AccessIsGrantedOnlyWhenTheSystemSaysGranted) {
    const std::vector<std::pair<apple::IOHIDAccessType, bool>> answers = {
        {apple::kIOHIDAccessTypeGranted, true},
        {apple::kIOHIDAccessTypeDenied, false},
        {apple::kIOHIDAccessTypeUnknown, false},
    };
    for (const auto &[answer, granted] : answers) {
        standin::set_listen_access(answer);
        EXPECT_EQ(system::input_access_granted(), granted) << "answer " << answer;
    }
}

TEST_F(SystemQueries, RequestAsksForListenAccessAndOpensTheInputMonitoringPane) {
    standin::set_listen_access(apple::kIOHIDAccessTypeDenied);
    EXPECT_TRUE(system::request_input_access());
    EXPECT_EQ(standin::access_requests(),
              std::vector<apple::IOHIDRequestType>{apple::kIOHIDRequestTypeListenEvent});
    EXPECT_EQ(standin::open_commands(),
              std::vector<std::string>{
                  "x-apple.systempreferences:com.apple.preference.security?Privacy_ListenEvent"});
}

TEST_F(SystemQueries, RequestFailsOnlyWhenTheCommandCannotStart) {
    standin::fail_open_command("start open: No such file or directory");
    const auto requested = system::request_input_access();
    ASSERT_FALSE(requested);
    EXPECT_EQ(requested.error(), "start open: No such file or directory");
    EXPECT_EQ(standin::access_requests().size(), 1U) << "the access is asked for all the same";
}

TEST_F(SystemQueries, SecureInputFollowsTheSystem) {
    EXPECT_FALSE(system::secure_input_enabled());
    standin::set_secure_input(true);
    EXPECT_TRUE(system::secure_input_enabled());
    standin::set_secure_input(false);
    EXPECT_FALSE(system::secure_input_enabled());
}

} // namespace
} // namespace quorvel::testing
