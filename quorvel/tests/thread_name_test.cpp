#include "thread_name.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <array>
#include <string>
#include <thread>

namespace quorvel {
namespace {

TEST(ThreadName, TruncationKeepsWholeCharacters) {
    EXPECT_EQ(truncate_thread_name("pet-side-events", 15), "pet-side-events");
    EXPECT_EQ(truncate_thread_name("quorvel-macos-tap", 15), "quorvel-macos-t");
    EXPECT_EQ(truncate_thread_name("", 15), "");
    // "ö" is two bytes; a cut through it falls back before it.
    EXPECT_EQ(truncate_thread_name("abcdefghijklmnö", 15), "abcdefghijklmn");
    EXPECT_EQ(truncate_thread_name("abcdefghijklmö", 15), "abcdefghijklmö");
}

TEST(ThreadName, ALongNameIsSetCutToWhatLinuxKeeps) {
    std::string seen;
    std::thread named([&] {
        set_current_thread_name("quorvel-macos-tap");
        std::array<char, 16> name{};
        pthread_getname_np(pthread_self(), name.data(), name.size());
        seen = name.data();
    });
    named.join();
    EXPECT_EQ(seen, "quorvel-macos-t");
}

} // namespace
} // namespace quorvel
