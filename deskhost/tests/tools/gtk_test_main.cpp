// Entry point of the tests that need a display: GTK on the test's main thread, which is also the
// host's main thread.

#include "gtk/gtk_main_thread.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>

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
