// Compiles the host's network filter as the host does when it starts, and ends: with 0 and the
// temporary folder that the web processes would get (TMPDIR, empty when unset) on standard output
// when it compiled, else with 1 and the error on standard error. Tests start it in the
// surroundings of their case, since GLib reads the temporary folder only once in a process.

#include "gtk/gtk_offline.hpp"

#include <glib.h>

#include <iostream>

int main() {
    const auto filter = deskhost::gtk::network_block_filter();
    if (!filter) {
        std::cerr << filter.error() << '\n';
        return 1;
    }
    const char *temporary = g_getenv("TMPDIR");
    std::cout << (temporary != nullptr ? temporary : "");
    return 0;
}
