#include "main_loop.hpp"

#include <glib.h>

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
