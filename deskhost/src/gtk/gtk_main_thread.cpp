#include "gtk_main_thread.hpp"

#include "app/boundary.hpp"

#include <glib.h>

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace deskhost::gtk {
namespace {

// The process has one GTK main thread; this record says which it is and whether it takes work.
struct MainThreadRecord {
    std::mutex lock;
    std::condition_variable changed;
    std::optional<std::thread::id> owner;
    bool open = false;
};

MainThreadRecord &record() {
    static MainThreadRecord instance;
    return instance;
}

struct Posted {
    std::function<void()> work;
};

gboolean run_posted(gpointer data) {
    auto *posted = static_cast<Posted *>(data);
    // An exception must not cross GLib's frames; the failing piece of work is dropped alone.
    detail::contained("posted main-thread work", posted->work);
    return G_SOURCE_REMOVE;
}

void destroy_posted(gpointer data) { std::unique_ptr<Posted>{static_cast<Posted *>(data)}; }

bool is_open() {
    auto &main = record();
    std::scoped_lock guard{main.lock};
    return main.open;
}

} // namespace

void open_main_thread() {
    auto &main = record();
    std::scoped_lock guard{main.lock};
    main.owner = std::this_thread::get_id();
    main.open = true;
}

void close_main_thread() {
    auto &main = record();
    {
        std::scoped_lock guard{main.lock};
        main.open = false;
    }
    main.changed.notify_all();
}

bool on_main_thread() {
    auto &main = record();
    std::scoped_lock guard{main.lock};
    return main.owner == std::this_thread::get_id();
}

bool post(std::function<void()> work) {
    if (!is_open()) {
        return false;
    }
    auto posted = std::make_unique<Posted>(Posted{std::move(work)});
    // Default priority runs ahead of GTK's redraw and resize work, so a posted change is seen in
    // the next frame.
    g_idle_add_full(G_PRIORITY_DEFAULT, run_posted, posted.release(), destroy_posted);
    return true;
}

void post_and_wait(std::function<void()> work) {
    if (on_main_thread()) {
        work();
        return;
    }
    struct Outcome {
        bool done = false;
        // The caller stopped waiting: `work` may refer to what it has left behind.
        bool abandoned = false;
        std::exception_ptr error;
    };
    auto outcome = std::make_shared<Outcome>();
    post([outcome, work = std::move(work)] {
        {
            std::scoped_lock guard{record().lock};
            if (outcome->abandoned) {
                return;
            }
        }
        std::exception_ptr error;
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        auto &main = record();
        {
            std::scoped_lock guard{main.lock};
            outcome->done = true;
            outcome->error = error;
        }
        main.changed.notify_all();
    });
    auto &main = record();
    std::unique_lock guard{main.lock};
    main.changed.wait(guard, [&] { return outcome->done || !main.open; });
    // Queued work stays queued once the loop has ended; should the context be run again later,
    // this work must not run then.
    outcome->abandoned = !outcome->done;
    if (outcome->error) {
        std::rethrow_exception(outcome->error);
    }
}

} // namespace deskhost::gtk
