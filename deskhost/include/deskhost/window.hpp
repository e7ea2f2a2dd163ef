#pragma once
// A window of the application, found by its label. A handle: copies refer to the same window.
// Once the window is gone, operations fail.
//
// Threads. Every function may be called from any thread, in one of three ways:
// - Waiting (show, hide, set_focus, close, set_title, center, set_position, outer_position,
//   set_size, is_visible, available_monitors): carried out on the main thread, and a caller on
//   another thread waits for it (on the main thread it runs at once). Never call these
//   while holding a lock that code on the main thread (a command, menu, shortcut or window-event
//   handler, posted work) may take: each thread would wait for the other for good.
// - Posting (post_show, post_set_focus, post_set_size, post_close): queued for the main thread;
//   the caller never waits. They fail at once when the window is gone or the loop has ended;
//   a failure of the operation itself, later on the main thread, is dropped. Use these where a
//   lock is held or a worker thread must not block.
// - Neither (label, emit, cursor_position, on_window_event): these never wait for the main
//   thread. Window-event handlers run on the main thread.

#include "deskhost/backend.hpp"

#include <nlohmann/json.hpp>

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace deskhost {

using WindowEventHandler = std::function<void(const WindowEvent &)>;

namespace detail {
struct WindowEntry;
}

class Window {
  public:
    explicit Window(std::shared_ptr<detail::WindowEntry> entry);

    [[nodiscard]] const std::string &label() const;

    // Only the window's first appearance takes the keyboard focus, and only when its
    // configuration asks for it; shown again, it leaves the focus where it is (see set_focus).
    [[nodiscard]] std::expected<void, std::string> show() const;
    [[nodiscard]] std::expected<void, std::string> hide() const;
    [[nodiscard]] std::expected<void, std::string> set_focus() const;
    // Closes the window as if the user had.
    [[nodiscard]] std::expected<void, std::string> close() const;
    [[nodiscard]] std::expected<void, std::string> set_title(std::string_view title) const;
    // Centres the window on its monitor.
    [[nodiscard]] std::expected<void, std::string> center() const;
    // The window's top-left corner, in physical pixels of the desktop.
    [[nodiscard]] std::expected<void, std::string> set_position(PhysicalPosition position) const;
    [[nodiscard]] std::expected<PhysicalPosition, std::string> outer_position() const;
    // The size of the window's content, in logical pixels.
    [[nodiscard]] std::expected<void, std::string> set_size(LogicalSize size) const;
    [[nodiscard]] std::expected<bool, std::string> is_visible() const;
    [[nodiscard]] std::expected<std::vector<Monitor>, std::string> available_monitors() const;
    [[nodiscard]] std::expected<PhysicalPoint, std::string> cursor_position() const;

    // Queued for the main thread; see the note on threads above.
    [[nodiscard]] std::expected<void, std::string> post_show() const;
    [[nodiscard]] std::expected<void, std::string> post_set_focus() const;
    [[nodiscard]] std::expected<void, std::string> post_set_size(LogicalSize size) const;
    [[nodiscard]] std::expected<void, std::string> post_close() const;

    // Sends an event to this window's page only. Returns once it is on its way.
    [[nodiscard]] std::expected<void, std::string> emit(std::string_view event,
                                                        const nlohmann::json &payload) const;
    // The page gets the payload's text as it stands, its members in the text's order.
    [[nodiscard]] std::expected<void, std::string> emit(std::string_view event,
                                                        const JsonText &payload) const;

    // Adds a handler for this window's events (moves, the end of its web process, its own end).
    // Handlers run on the main thread.
    void on_window_event(WindowEventHandler handler) const;

  private:
    std::shared_ptr<detail::WindowEntry> m_entry;
};

} // namespace deskhost
