// Entry point of the tests that need a display: GTK on the test's main thread, which is also the
// host's main thread.

#include "main_loop.hpp"

#include "gtk/gtk_main_thread.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>

#include <chrono>

namespace deskhost::test {
namespace {

gboolean keep_ticking(gpointer /*data*/) { return G_SOURCE_CONTINUE; }

} // namespace

bool run_main_loop_until(const std::function<bool()> &done, std::chrono::seconds limit) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) {
            return false;
        }
        // A short tick keeps the loop turning when nothing else wakes it.
        const guint tick = g_timeout_add(20, keep_ticking, nullptr);
        g_main_context_iteration(nullptr, TRUE);
        g_source_remove(tick);
    }
    return true;
}

} // namespace deskhost::test

int main(int argc, char **argv) {
    XInitThreads();
    // The tests' display has no accessibility bus.
    g_setenv("NO_AT_BRIDGE", "1", TRUE);
    if (gtk_init_check(&argc, &argv) == FALSE) {
        return 77;
    }
    deskhost::gtk::open_main_thread();
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    deskhost::gtk::close_main_thread();
    return status;
}
