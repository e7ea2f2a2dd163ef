#pragma once
// The steps of a window manager that takes a window in as some do: it makes a frame of its own
// at the screen's corner, moves the window into it, and only then puts the frame in its place and
// maps it. Drives the X server on a connection of its own; one at a time on a display.

#include <memory>
#include <optional>

namespace deskhost::test_support {

class FramingWindowManager {
  public:
    FramingWindowManager();
    FramingWindowManager(const FramingWindowManager &) = delete;
    FramingWindowManager &operator=(const FramingWindowManager &) = delete;
    // The frame goes with the connection; the window itself goes back to the root.
    ~FramingWindowManager();

    // Where the frame goes once it is placed.
    void set_place(int x, int y);
    // Carries out the configure requests that come before a window asks to be mapped; the
    // window that asks, none after a bound.
    [[nodiscard]] std::optional<unsigned long> wait_for_map_request();
    // Moves `window` into a new frame of one pixel at the screen's corner and tells it where it
    // will be, as a window manager does when it has configured a window. A window already on the
    // screen is taken in so, as a window manager that starts, restarts or replaces another takes
    // in the windows it finds: the move unmaps the window and maps it again inside the frame.
    void frame_at_the_corner(unsigned long window);
    // Gives the frame its place and the window's size, maps both and tells the window again.
    void place_and_map(unsigned long window);

  private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};

} // namespace deskhost::test_support
