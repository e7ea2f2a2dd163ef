// Compiles the host's network filter as the host does when it starts, its temporary folder chosen
// first, and ends: with 0 when it compiled, else with 1 and the error on standard error. Tests
// start it in the surroundings of their case, since GLib reads the temporary folder only once in
// a process.

#include "gtk/gtk_offline.hpp"

#include <iostream>

int main() {
    deskhost::gtk::choose_temporary_folder();
    const auto filter = deskhost::gtk::network_block_filter();
    if (!filter) {
        std::cerr << filter.error() << '\n';
        return 1;
    }
    return 0;
}
