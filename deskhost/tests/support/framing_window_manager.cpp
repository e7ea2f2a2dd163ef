#include "support/framing_window_manager.hpp"

#include "support/host_harness.hpp"

#include <X11/Xlib.h>

namespace deskhost::test_support {

struct FramingWindowManager::Connection {
    ::Display *display = nullptr;
    ::Window frame = 0;
    int x = 0;
    int y = 0;

    // A synthetic configure notice of where `window` is, as the window manager sees it.
    void tell_place(::Window window) const {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        XEvent notice{};
        notice.xconfigure.type = ConfigureNotify;
        notice.xconfigure.event = window;
        notice.xconfigure.window = window;
        notice.xconfigure.x = x;
        notice.xconfigure.y = y;
        notice.xconfigure.width = attributes.width;
        notice.xconfigure.height = attributes.height;
        XSendEvent(display, window, False, StructureNotifyMask, &notice);
        XSync(display, False);
    }
};

FramingWindowManager::FramingWindowManager() : m_connection(std::make_unique<Connection>()) {
    m_connection->display = XOpenDisplay(nullptr);
    XSelectInput(m_connection->display, DefaultRootWindow(m_connection->display),
                 SubstructureRedirectMask);
    XSync(m_connection->display, False);
}

FramingWindowManager::~FramingWindowManager() { XCloseDisplay(m_connection->display); }

void FramingWindowManager::set_place(int x, int y) {
    m_connection->x = x;
    m_connection->y = y;
}

std::optional<unsigned long> FramingWindowManager::wait_for_map_request() {
    ::Display *display = m_connection->display;
    std::optional<unsigned long> asked;
    static_cast<void>(eventually([&] {
        while (!asked && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ConfigureRequest) {
                const auto &request = event.xconfigurerequest;
                XWindowChanges changes{.x = request.x,
                                       .y = request.y,
                                       .width = request.width,
                                       .height = request.height,
                                       .border_width = request.border_width,
                                       .sibling = request.above,
                                       .stack_mode = request.detail};
                XConfigureWindow(display, request.window, static_cast<unsigned>(request.value_mask),
                                 &changes);
            } else if (event.type == MapRequest) {
                asked = event.xmaprequest.window;
            }
        }
        return asked.has_value();
    }));
    return asked;
}

void FramingWindowManager::frame_at_the_corner(unsigned long window) {
    ::Display *display = m_connection->display;
    XAddToSaveSet(display, window);
    m_connection->frame =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // Requests of the window to move itself come to the window manager, as they do to one that
    // frames windows; this one lets them be.
    XSelectInput(display, m_connection->frame, SubstructureRedirectMask);
    XReparentWindow(display, window, m_connection->frame, 0, 0);
    m_connection->tell_place(window);
}

void FramingWindowManager::place_and_map(unsigned long window) {
    ::Display *display = m_connection->display;
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    XMoveResizeWindow(display, m_connection->frame, m_connection->x, m_connection->y,
                      static_cast<unsigned>(attributes.width),
                      static_cast<unsigned>(attributes.height));
    XMapWindow(display, window);
    XMapWindow(display, m_connection->frame);
    m_connection->tell_place(window);
}

} // namespace deskhost::test_support
