// Times one start of a program: from just before it is started to the moment the X server maps its
// top-level window of the given title, for bench-startup.sh. Prints the milliseconds on standard
// output, then ends the program (SIGTERM) and waits for it. Fails after 60 s without that window.
//
//   tovikin_startup_timer TITLE PROGRAM [ARGUMENTS…]

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto give_up_after = std::chrono::seconds(60);

struct DisplayCloser {
    void operator()(Display *display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

bool titled(Display *display, Window window, std::string_view title) {
    XTextProperty name{};
    if (XGetWMName(display, window, &name) == 0 || name.value == nullptr) {
        return false;
    }
    const bool same = std::string_view(reinterpret_cast<const char *>(name.value),
                                       static_cast<std::size_t>(name.nitems)) == title;
    XFree(name.value);
    return same;
}

// Waits for a MapNotify of a top-level window with the title; nullopt when the time is up.
std::optional<Clock::time_point> await_map(Display *display, std::string_view title,
                                           Clock::time_point deadline) {
    const int fd = ConnectionNumber(display);
    while (Clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && titled(display, event.xmap.window, title)) {
                return Clock::now();
            }
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd readable{fd, POLLIN, 0};
        poll(&readable, 1, static_cast<int>(std::max<long>(left.count(), 0)));
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::cerr << "usage: tovikin_startup_timer TITLE PROGRAM [ARGUMENTS…]\n";
        return 2;
    }
    const DisplayPtr display{XOpenDisplay(nullptr)};
    if (!display) {
        std::cerr << "tovikin_startup_timer: no X display\n";
        return 1;
    }
    XSelectInput(display.get(), DefaultRootWindow(display.get()), SubstructureNotifyMask);
    XSync(display.get(), False);

    const auto started = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
        std::cerr << "tovikin_startup_timer: cannot start " << argv[2] << '\n';
        return 1;
    }
    const auto mapped = await_map(display.get(), argv[1], started + give_up_after);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    if (!mapped) {
        std::cerr << "tovikin_startup_timer: no window titled \"" << argv[1] << "\" within "
                  << give_up_after.count() << " s\n";
        return 1;
    }
    std::printf("%.1f\n", std::chrono::duration<double, std::milli>(*mapped - started).count());
    return 0;
}
