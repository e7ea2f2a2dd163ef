#pragma once
// The fake's window: records what the program asked of it and lets a test act as the user or the
// page (move it, close it, send a command from its page). Its operations are carried out on the
// fake's main thread and waited for, as on the real host; sending an event to the page does not
// wait. Closing takes effect in a later main-thread turn, and focusing a hidden window shows it.

#include "deskhost/backend.hpp"
#include "testing/fake_failure.hpp"
#include "testing/fake_main_thread.hpp"

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace deskhost::testing {

enum class FakeWindowOperation {
    show,
    hide,
    set_focus,
    close,
    set_title,
    center,
    set_position,
    set_size,
    is_visible,
    outer_position,
    deliver_event,
    start_dragging,
};

struct SentEvent {
    std::string event;
    // The payload's value, as the page reads it.
    nlohmann::json payload;
    // The payload exactly as the page gets it, members in order.
    std::string text{};
    // Equal in name and payload value; `text` tells the members' order apart.
    friend bool operator==(const SentEvent &left, const SentEvent &right) {
        return left.event == right.event && left.payload == right.payload;
    }
};

// The reply a page would get for one request, once it has come.
class FakeReply {
  public:
    // The value as the page reads it, or the error text.
    [[nodiscard]] std::optional<std::expected<nlohmann::json, std::string>> get() const;
    // The value exactly as the page gets it, members in order, or the error text.
    [[nodiscard]] std::optional<std::expected<std::string, std::string>> text() const;
    // How many replies came; a request gets exactly one.
    [[nodiscard]] int count() const;
    void set(std::expected<JsonText, std::string> reply);

  private:
    mutable std::mutex m_lock;
    std::optional<std::expected<JsonText, std::string>> m_reply;
    int m_replies = 0;
};

class FakeWindow final : public WindowBackend, public std::enable_shared_from_this<FakeWindow> {
  public:
    FakeWindow(std::shared_ptr<FakeMainThread> main, WindowConfig config, WindowCallbacks callbacks,
               PhysicalSize screen);

    [[nodiscard]] std::expected<void, std::string> show() override;
    [[nodiscard]] std::expected<void, std::string> hide() override;
    [[nodiscard]] std::expected<void, std::string> set_focus() override;
    [[nodiscard]] std::expected<void, std::string> close() override;
    [[nodiscard]] std::expected<void, std::string> set_title(std::string_view title) override;
    [[nodiscard]] std::expected<void, std::string> center() override;
    [[nodiscard]] std::expected<void, std::string> set_position(PhysicalPosition position) override;
    [[nodiscard]] std::expected<void, std::string> set_size(LogicalSize size) override;
    [[nodiscard]] std::expected<bool, std::string> is_visible() override;
    [[nodiscard]] std::expected<PhysicalPosition, std::string> outer_position() override;
    [[nodiscard]] std::expected<void, std::string> deliver_event(std::string_view event,
                                                                 const JsonText &payload) override;
    [[nodiscard]] std::expected<void, std::string> start_dragging() override;

    // Driving the window as the user or the page would. Each runs on the main thread and returns
    // once it was handled; nothing happens once the loop has ended.
    // The user moved the window: its position changes, and its handlers see a move when the
    // position differs from the one last reported (the position it was first shown at counts as
    // reported).
    void fire_moved(PhysicalPosition position);
    // The user closed the window.
    void fire_closed();
    // The window's web process ended; the host loads its page again.
    void fire_web_process_ended();
    // The page sent a request. `local_page` false stands for a page from elsewhere. The reply
    // comes when the program gives it.
    std::shared_ptr<FakeReply> send_from_page(std::string_view command, nlohmann::json args,
                                              bool local_page = true);
    // The page sent this text as its request, whatever it holds.
    std::shared_ptr<FakeReply> send_text_from_page(std::string text, bool local_page = true);

    // Makes every later call of that operation fail with `error`, until cleared.
    void fail(FakeWindowOperation operation, std::string error);
    void clear_failures();

    // What the program asked, for assertions.
    [[nodiscard]] const WindowConfig &config() const { return m_config; }
    [[nodiscard]] std::string title() const;
    [[nodiscard]] std::vector<std::string> titles() const;
    [[nodiscard]] bool visible() const;
    [[nodiscard]] bool closed() const;
    [[nodiscard]] int focus_count() const;
    [[nodiscard]] int center_count() const;
    [[nodiscard]] int drag_count() const;
    [[nodiscard]] PhysicalPosition position() const;
    [[nodiscard]] LogicalSize size() const;
    [[nodiscard]] std::vector<SentEvent> events() const;

  private:
    [[nodiscard]] std::expected<void, std::string> check(FakeWindowOperation operation) const;
    // Runs `change` under the lock on the main thread unless the window is closed or the
    // operation was made to fail.
    template <class Change>
    auto on_main_thread(FakeWindowOperation operation, Change change)
        -> std::expected<decltype(change()), std::string>;
    // With the lock held: the window is on screen from now on.
    void show_locked();
    // Main thread: the window goes and its handlers see it.
    void destroy();

    const std::shared_ptr<FakeMainThread> m_main;
    const WindowConfig m_config;
    const WindowCallbacks m_callbacks;
    const PhysicalSize m_screen;
    mutable std::mutex m_lock;
    InjectedFailures<FakeWindowOperation> m_failures;
    std::vector<std::string> m_titles;
    bool m_visible = false;
    bool m_closing = false;
    bool m_closed = false;
    int m_focus_count = 0;
    int m_center_count = 0;
    int m_drag_count = 0;
    std::uint64_t m_next_request = 1;
    PhysicalPosition m_position;
    std::optional<PhysicalPosition> m_reported_position;
    LogicalSize m_size;
    std::vector<SentEvent> m_events;
};

} // namespace deskhost::testing
