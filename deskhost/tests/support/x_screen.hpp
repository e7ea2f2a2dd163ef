#pragma once
// The X display as a test sees it: a known desktop background (the root pixmap that the
// compositor paints) and pixels of the composited screen.

#include <memory>
#include <ostream>

namespace deskhost::test_support {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

void PrintTo(const Rgb &colour, std::ostream *out);

class XScreen {
  public:
    // Paints the desktop in `background` until destroyed.
    explicit XScreen(Rgb background);
    XScreen(const XScreen &) = delete;
    XScreen &operator=(const XScreen &) = delete;
    ~XScreen();

    [[nodiscard]] Rgb pixel(int x, int y) const;

  private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};

} // namespace deskhost::test_support
