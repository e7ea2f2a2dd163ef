#include "png_image.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace deskhost::test {

std::vector<std::uint8_t> small_png() {
    GdkPixbuf *pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 32, 32);
    gdk_pixbuf_fill(pixbuf, 0xf2c14eff);
    gchar *buffer = nullptr;
    gsize size = 0;
    std::vector<std::uint8_t> bytes;
    if (gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr) != FALSE) {
        bytes.assign(buffer, buffer + size);
    }
    g_free(buffer);
    g_object_unref(pixbuf);
    return bytes;
}

} // namespace deskhost::test
