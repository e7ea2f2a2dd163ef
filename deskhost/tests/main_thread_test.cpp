// Posting work to the GLib main loop's thread from other threads.

#include "gtk/gtk_main_thread.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

namespace deskhost::gtk {
namespace {

// Runs the default main context on this thread until `body`, on a thread of its own, returns.
void with_main_loop(const std::function<void()> &body) {
    open_main_thread();
    GMainLoop *loop = g_main_loop_new(nullptr, FALSE);
    std::thread other{[&] {
        body();
        post([loop] { g_main_loop_quit(loop); });
    }};
    g_main_loop_run(loop);
    other.join();
    g_main_loop_unref(loop);
}

TEST(MainThread, WorkFromOtherThreadsRunsOnTheMainThreadInOrder) {
    const auto main = std::this_thread::get_id();
    std::vector<int> order;
    bool waited_on_main = false;
    with_main_loop([&] {
        EXPECT_FALSE(on_main_thread());
        post([&] { order.push_back(1); });
        post([&] { order.push_back(2); });
        post_and_wait([&] {
            waited_on_main = std::this_thread::get_id() == main && on_main_thread();
            order.push_back(3);
        });
        EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    });
    EXPECT_TRUE(waited_on_main);
}

TEST(MainThread, WaitingRunsInlineOnTheMainThreadAndPassesExceptionsOn) {
    open_main_thread();
    bool ran = false;
    post_and_wait([&] { ran = true; });
    EXPECT_TRUE(ran);
    with_main_loop([] {
        EXPECT_THROW(post_and_wait([] { throw std::runtime_error("failed on main"); }),
                     std::runtime_error);
    });
}

TEST(MainThread, PostedWorkThatThrowsIsDroppedAndTheLoopGoesOn) {
    bool after = false;
    with_main_loop([&] {
        post([] { throw std::runtime_error("failed on main"); });
        post_and_wait([&] { after = true; });
    });
    EXPECT_TRUE(after);
}

TEST(MainThread, AfterClosingNothingRunsAndNobodyWaitsForever) {
    open_main_thread();
    close_main_thread();
    bool ran = false;
    std::thread other{[&] { post_and_wait([&] { ran = true; }); }};
    other.join();
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    EXPECT_FALSE(ran);
}

TEST(MainThread, WorkWhoseCallerStoppedWaitingAtTheCloseNeverRunsLater) {
    open_main_thread();
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    const auto ran = std::make_shared<std::atomic<bool>>(false);
    std::thread other{[ran] { post_and_wait([ran] { *ran = true; }); }};
    while (!g_main_context_pending(nullptr)) {
        std::this_thread::yield();
    }
    close_main_thread();
    other.join();
    // A later loop on the same context, as a second application in the process would run.
    open_main_thread();
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    EXPECT_FALSE(*ran);
}

} // namespace
} // namespace deskhost::gtk
