#include "guarded.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tovikin {
namespace {

TEST(GuardedTest, HolderChangesTheValue) {
    Guarded<std::vector<int>> shared(2, 7);
    {
        auto held = shared.lock();
        ASSERT_TRUE(held);
        (*held)->push_back(9);
    }
    auto held = shared.lock();
    ASSERT_TRUE(held);
    EXPECT_EQ(**held, (std::vector<int>{7, 7, 9}));
    EXPECT_FALSE(shared.poisoned());
}

TEST(GuardedTest, ExceptionInHolderPoisonsForGood) {
    Guarded<int> shared(1);
    EXPECT_THROW(
        {
            auto held = shared.lock();
            **held = 2;
            throw std::runtime_error("failed half-way");
        },
        std::runtime_error);
    EXPECT_TRUE(shared.poisoned());
    // Every later attempt fails, and none is left holding the mutex.
    EXPECT_FALSE(shared.lock());
    EXPECT_FALSE(shared.lock());
}

TEST(GuardedTest, CallersCanFailWithTheirTextOrSkip) {
    Guarded<std::string> shared("record");
    const auto read = [&]() -> std::expected<std::string, std::string> {
        auto held = shared.lock();
        if (!held) {
            return std::unexpected("unusable");
        }
        return **held;
    };
    EXPECT_EQ(read(), "record");
    try {
        auto held = shared.lock();
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(read(), std::unexpected(std::string("unusable")));
    bool touched = false;
    if (auto held = shared.lock()) {
        touched = true;
    }
    EXPECT_FALSE(touched);
}

TEST(GuardedTest, HolderInsideUnwindingOfAnotherFailureDoesNotPoison) {
    Guarded<int> shared(0);
    struct TouchOnUnwind {
        Guarded<int> &shared;
        ~TouchOnUnwind() {
            if (auto held = shared.lock()) {
                ++**held;
            }
        }
    };
    try {
        TouchOnUnwind touch{shared};
        throw std::runtime_error("unrelated");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(shared.poisoned());
    EXPECT_EQ(**shared.lock(), 1);
}

TEST(GuardedTest, MovedHolderStillPoisonsOnce) {
    Guarded<int> shared(0);
    try {
        auto held = shared.lock();
        auto moved = std::move(*held);
        throw 1;
    } catch (int) {
    }
    EXPECT_TRUE(shared.poisoned());
}

TEST(GuardedTest, HoldersExcludeEachOther) {
    Guarded<long> shared(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                auto held = shared.lock();
                **held = **held + 1;
            }
        });
    }
    for (auto &thread : threads) {
        thread.join();
    }
    EXPECT_EQ(**shared.lock(), 40000);
}

} // namespace
} // namespace tovikin
