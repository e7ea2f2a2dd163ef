#pragma once
// The X display as a test sees it: a known desktop background (the root pixmap that the
// compositor paints) and pixels of the composited screen.

#include <cstddef>
#include <memory>
#include <ostream>
#include <vector>

namespace deskhost::test_support {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

void PrintTo(const Rgb &colour, std::ostream *out);

// A rectangle of the screen, row by row from its top left corner.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    [[nodiscard]] Rgb at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    friend bool operator==(const Picture &, const Picture &) = default;
};

class XScreen {
  public:
    // Paints the desktop in `background` until destroyed.
    explicit XScreen(Rgb background);
    XScreen(const XScreen &) = delete;
    XScreen &operator=(const XScreen &) = delete;
    ~XScreen();

    [[nodiscard]] Rgb pixel(int x, int y) const;
    // The rectangle read in one request; empty when it does not lie on the screen.
    [[nodiscard]] Picture picture(int x, int y, int width, int height) const;

  private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};

} // namespace deskhost::test_support
