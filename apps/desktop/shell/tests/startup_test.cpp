// The start-up thread that materialises the built-in configuration.

#include "app/startup.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <limits>
#include <thread>

namespace tovikin {
namespace {

TEST(StartupThreadTest, RunsTheWorkOnAThreadWithTheStackAskedForAndWaitsForIt) {
    std::size_t stack = 0;
    std::thread::id runner;
    const auto ran = main::run_on_thread(main::startup_stack_bytes, [&] {
        pthread_attr_t attributes;
        ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_destroy(&attributes);
        runner = std::this_thread::get_id();
    });
    ASSERT_TRUE(ran.has_value()) << ran.error();
    EXPECT_GE(stack, std::size_t{8388608});
    EXPECT_NE(runner, std::thread::id{});
    EXPECT_NE(runner, std::this_thread::get_id());

    bool called = false;
    const auto refused =
        main::run_on_thread(std::numeric_limits<std::size_t>::max() / 2, [&] { called = true; });
    ASSERT_FALSE(refused.has_value());
    EXPECT_FALSE(refused.error().empty());
    EXPECT_FALSE(called);
}

} // namespace
} // namespace tovikin
