#include "support/x_screen.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace deskhost::test_support {
namespace {

unsigned long pack(Rgb colour) {
    return (static_cast<unsigned long>(colour.red) << 16) |
           (static_cast<unsigned long>(colour.green) << 8) |
           static_cast<unsigned long>(colour.blue);
}

Rgb unpack(unsigned long value) {
    return Rgb{static_cast<int>((value >> 16) & 0xff), static_cast<int>((value >> 8) & 0xff),
               static_cast<int>(value & 0xff)};
}

} // namespace

struct XScreen::Connection {
    Display *display = nullptr;
    Pixmap background = 0;
};

void PrintTo(const Rgb &colour, std::ostream *out) {
    *out << "rgb(" << colour.red << ", " << colour.green << ", " << colour.blue << ")";
}

XScreen::XScreen(Rgb background) : m_connection(std::make_unique<Connection>()) {
    Display *display = XOpenDisplay(nullptr);
    m_connection->display = display;
    const ::Window root = DefaultRootWindow(display);
    const int screen = DefaultScreen(display);
    const Pixmap pixmap =
        XCreatePixmap(display, root, 1, 1, static_cast<unsigned>(DefaultDepth(display, screen)));
    m_connection->background = pixmap;
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XSetForeground(display, gc, pack(background));
    XFillRectangle(display, pixmap, gc, 0, 0, 1, 1);
    XFreeGC(display, gc);
    XChangeProperty(display, root, XInternAtom(display, "_XROOTPMAP_ID", False), XA_PIXMAP, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(&pixmap), 1);
    XSync(display, False);
}

XScreen::~XScreen() {
    Display *display = m_connection->display;
    XDeleteProperty(display, DefaultRootWindow(display),
                    XInternAtom(display, "_XROOTPMAP_ID", False));
    XFreePixmap(display, m_connection->background);
    XCloseDisplay(display);
}

Rgb XScreen::pixel(int x, int y) const {
    Display *display = m_connection->display;
    XImage *image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    const unsigned long value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return unpack(value);
}

Picture XScreen::picture(int x, int y, int width, int height) const {
    Display *display = m_connection->display;
    const Screen *screen = DefaultScreenOfDisplay(display);
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > WidthOfScreen(screen) ||
        y + height > HeightOfScreen(screen)) {
        return {};
    }
    XImage *image =
        XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {};
    }
    Picture picture{width, height, {}};
    picture.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            picture.pixels.push_back(unpack(XGetPixel(image, column, row)));
        }
    }
    XDestroyImage(image);
    return picture;
}

} // namespace deskhost::test_support
