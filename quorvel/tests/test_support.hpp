#pragma once
// Helpers shared by the tests of the macOS layer on the stand-in.

#include "event_support.hpp"
#include "platform/macos/standin/standin.hpp"

#include <gtest/gtest.h>

namespace quorvel::testing {

namespace standin = platform::macos::standin;

// Every test starts from a granted, working system and ends with every object of it freed once.
class StandinTest : public ::testing::Test {
  protected:
    void SetUp() override { standin::reset(); }

    void TearDown() override {
        EXPECT_TRUE(standin::wait_until_no_live_objects()) << "CoreFoundation objects leaked";
        EXPECT_EQ(standin::bad_releases(), 0);
        EXPECT_EQ(standin::stale_uses(), 0);
        EXPECT_EQ(standin::changed_events(), 0) << "the callback changed an event";
        standin::reset();
    }
};

} // namespace quorvel::testing
