#include "gtk/x11_pointer.hpp"

#include <X11/Xlib.h>

namespace deskhost::gtk {
namespace {

// This thread's connection to the X server, opened when first needed and closed with the thread.
class ThreadDisplay {
  public:
    ThreadDisplay() = default;
    ThreadDisplay(const ThreadDisplay &) = delete;
    ThreadDisplay &operator=(const ThreadDisplay &) = delete;
    ~ThreadDisplay() {
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }

    // Null when the display cannot be opened; a later call tries again.
    [[nodiscard]] Display *open(const std::string &name) {
        if (m_display == nullptr) {
            m_display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
        }
        return m_display;
    }

  private:
    Display *m_display = nullptr;
};

} // namespace

std::expected<PhysicalPoint, std::string> query_pointer(const std::string &display_name) {
    thread_local ThreadDisplay connection;
    Display *display = connection.open(display_name);
    if (display == nullptr) {
        return std::unexpected("unable to open the display " + display_name);
    }
    ::Window root = 0;
    ::Window child = 0;
    int root_x = 0;
    int root_y = 0;
    int window_x = 0;
    int window_y = 0;
    unsigned int buttons = 0;
    if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &root_x, &root_y,
                      &window_x, &window_y, &buttons) == False) {
        return std::unexpected(std::string{"the pointer is on another screen"});
    }
    // The X server counts the desktop in physical pixels.
    return PhysicalPoint{static_cast<double>(root_x), static_cast<double>(root_y)};
}

} // namespace deskhost::gtk
