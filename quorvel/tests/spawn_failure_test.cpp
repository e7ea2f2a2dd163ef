// A start whose tap thread cannot be started. This binary puts its own pthread_create in front of
// the C library's so that it can refuse to start a thread.
#include "platform/macos/tap.hpp"
#include "test_support.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

std::atomic<bool> refuse_threads{false};

} // namespace

extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attributes,
                              void *(*body)(void *), void *argument) {
    using Create = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
    static const auto real_create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (refuse_threads) {
        return EAGAIN;
    }
    return real_create(thread, attributes, body, argument);
}

namespace quorvel::testing {
namespace {

using SpawnFailure = StandinTest;

TEST_F(SpawnFailure, StartSaysTheThreadCouldNotBeStartedAndReleasesTheCallback) {
    LiveCount callback_copies;
    Recorder recorder;
    refuse_threads = true;
    auto running = platform::macos::tap::start(recorder.callback(callback_copies), {});
    refuse_threads = false;
    ASSERT_FALSE(running);
    EXPECT_EQ(running.error().kind(), Error::Kind::Platform);
    EXPECT_EQ(running.error().message(), std::string("spawn tap thread: ") + std::strerror(EAGAIN));
    EXPECT_EQ(callback_copies.live(), 0);
    EXPECT_FALSE(standin::last_tap_request());
}

} // namespace
} // namespace quorvel::testing
