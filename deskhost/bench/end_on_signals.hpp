#pragma once
// Measurement hosts run until they are told to stop: SIGTERM or SIGINT ends the event loop.

#include "deskhost/app.hpp"

#include <glib-unix.h>

#include <csignal>

namespace deskhost::bench {

// `app` must outlive the event loop.
inline void end_on_signals(App &app) {
    const auto end = [](gpointer data) -> gboolean {
        static_cast<App *>(data)->exit(0);
        return G_SOURCE_REMOVE;
    };
    g_unix_signal_add(SIGTERM, end, &app);
    g_unix_signal_add(SIGINT, end, &app);
}

} // namespace deskhost::bench
