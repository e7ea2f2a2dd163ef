#pragma once
// Carrying work over to the thread that runs the GTK main loop. GDK and WebKit may only be used on
// that thread, so every operation the host offers to other threads goes through here.

#include <functional>
#include <memory>

namespace deskhost::gtk {

// Marks the calling thread as the main thread and accepts work from then on. Called once by the
// application before its loop starts.
void open_main_thread();

// Stops accepting work: anything posted afterwards is dropped, and callers blocked in
// post_and_wait return. Called by the application on the main thread after its loop ended.
void close_main_thread();

// True on the thread that called open_main_thread. Any thread.
[[nodiscard]] bool on_main_thread();

// Runs `work` on the main thread and returns at once. False when the main thread takes no more
// work and `work` was dropped. Any thread.
bool post(std::function<void()> work);

// Runs `work` on the main thread and waits for it; on the main thread it runs inline. An exception
// thrown by `work` is rethrown to the caller. Returns without running `work` once the main thread
// has closed. Any thread.
void post_and_wait(std::function<void()> work);

// Native resources are let go of on the main thread, while a handle may be dropped anywhere: off
// the main thread they are handed over to it. Once the main thread takes no more work they are
// left to the end of the process rather than touched from another thread. Any thread.
template <typename Native> void release_on_main_thread(std::unique_ptr<Native> native) {
    if (!native || on_main_thread()) {
        return;
    }
    struct Handover {
        explicit Handover(std::unique_ptr<Native> owned) : native(std::move(owned)) {}
        Handover(const Handover &) = delete;
        Handover &operator=(const Handover &) = delete;
        ~Handover() {
            if (!on_main_thread()) {
                static_cast<void>(native.release());
            }
        }
        std::unique_ptr<Native> native;
    };
    post([handover = std::make_shared<Handover>(std::move(native))] { handover->native.reset(); });
}

} // namespace deskhost::gtk
