#pragma once
// Measurement hosts run until they are told to stop: SIGTERM or SIGINT ends the event loop.

#include "deskhost/app.hpp"

#include <glib-unix.h>

#include <csignal>
#include <expected>
#include <iostream>
#include <string>

namespace deskhost::bench {

// Runs the application until SIGTERM or SIGINT and returns its exit status; a build that failed
// is reported on standard error and gives 1.
inline int run_until_signalled(std::expected<Application, std::string> application) {
    if (!application) {
        std::cerr << application.error() << '\n';
        return 1;
    }
    auto app = application->handle();
    const auto end = [](gpointer data) -> gboolean {
        static_cast<App *>(data)->exit(0);
        return G_SOURCE_REMOVE;
    };
    g_unix_signal_add(SIGTERM, end, &app);
    g_unix_signal_add(SIGINT, end, &app);
    return application->run();
}

} // namespace deskhost::bench
