#include "testing/fake_window.hpp"

#include <cmath>

namespace deskhost::testing {

std::optional<std::expected<nlohmann::json, std::string>> FakeReply::get() const {
    const auto reply = text();
    if (!reply) {
        return std::nullopt;
    }
    if (!*reply) {
        return std::unexpected(reply->error());
    }
    return nlohmann::json::parse(**reply);
}

std::optional<std::expected<std::string, std::string>> FakeReply::text() const {
    std::scoped_lock guard{m_lock};
    if (!m_reply) {
        return std::nullopt;
    }
    if (!*m_reply) {
        return std::unexpected(m_reply->error());
    }
    return (*m_reply)->text();
}

int FakeReply::count() const {
    std::scoped_lock guard{m_lock};
    return m_replies;
}

void FakeReply::set(std::expected<JsonText, std::string> reply) {
    std::scoped_lock guard{m_lock};
    m_reply = std::move(reply);
    ++m_replies;
}

FakeWindow::FakeWindow(std::shared_ptr<FakeMainThread> main, WindowConfig config,
                       WindowCallbacks callbacks, PhysicalSize screen)
    : m_main(std::move(main)), m_config(std::move(config)), m_callbacks(std::move(callbacks)),
      m_screen(screen), m_titles{m_config.title},
      m_position{static_cast<std::int32_t>(m_config.x.value_or(0.0)),
                 static_cast<std::int32_t>(m_config.y.value_or(0.0))},
      m_size{m_config.width, m_config.height} {
    if (m_config.visible) {
        show_locked();
    }
}

std::expected<void, std::string> FakeWindow::check(FakeWindowOperation operation) const {
    if (m_closed) {
        return std::unexpected("the window `" + m_config.label + "` is closed");
    }
    return m_failures.check(operation);
}

template <class Change>
auto FakeWindow::on_main_thread(FakeWindowOperation operation, Change change)
    -> std::expected<decltype(change()), std::string> {
    return wait_on(*m_main, [&] {
        std::scoped_lock guard{m_lock};
        return unless_failed(check(operation), change);
    });
}

void FakeWindow::show_locked() {
    m_visible = true;
    // Where the window first appears is no move.
    if (!m_reported_position) {
        m_reported_position = m_position;
    }
}

std::expected<void, std::string> FakeWindow::show() {
    return on_main_thread(FakeWindowOperation::show, [&] { show_locked(); });
}

std::expected<void, std::string> FakeWindow::hide() {
    return on_main_thread(FakeWindowOperation::hide, [&] { m_visible = false; });
}

std::expected<void, std::string> FakeWindow::set_focus() {
    return on_main_thread(FakeWindowOperation::set_focus, [&] {
        ++m_focus_count;
        show_locked();
    });
}

std::expected<void, std::string> FakeWindow::close() {
    return on_main_thread(FakeWindowOperation::close, [&] {
        if (!m_closing) {
            m_closing = true;
            m_main->post([self = weak_from_this()] {
                if (const auto window = self.lock()) {
                    window->destroy();
                }
            });
        }
    });
}

std::expected<void, std::string> FakeWindow::set_title(std::string_view title) {
    return on_main_thread(FakeWindowOperation::set_title, [&] { m_titles.emplace_back(title); });
}

std::expected<void, std::string> FakeWindow::center() {
    return on_main_thread(FakeWindowOperation::center, [&] {
        ++m_center_count;
        m_position = {
            static_cast<std::int32_t>(std::lround((m_screen.width - m_size.width) / 2.0)),
            static_cast<std::int32_t>(std::lround((m_screen.height - m_size.height) / 2.0))};
    });
}

std::expected<void, std::string> FakeWindow::set_position(PhysicalPosition position) {
    return on_main_thread(FakeWindowOperation::set_position, [&] { m_position = position; });
}

std::expected<void, std::string> FakeWindow::set_size(LogicalSize size) {
    return on_main_thread(FakeWindowOperation::set_size, [&] { m_size = size; });
}

std::expected<bool, std::string> FakeWindow::is_visible() {
    return on_main_thread(FakeWindowOperation::is_visible, [&] { return m_visible; });
}

std::expected<PhysicalPosition, std::string> FakeWindow::outer_position() {
    return on_main_thread(FakeWindowOperation::outer_position, [&] { return m_position; });
}

std::expected<void, std::string> FakeWindow::deliver_event(std::string_view event,
                                                           const JsonText &payload) {
    std::scoped_lock guard{m_lock};
    return unless_failed(check(FakeWindowOperation::deliver_event), [&] {
        m_events.push_back(
            {std::string{event}, nlohmann::json::parse(payload.text()), payload.text()});
    });
}

std::expected<void, std::string> FakeWindow::start_dragging() {
    return on_main_thread(FakeWindowOperation::start_dragging, [&] { ++m_drag_count; });
}

void FakeWindow::fire_moved(PhysicalPosition position) {
    m_main->post_and_wait([&] {
        {
            std::scoped_lock guard{m_lock};
            if (m_closed) {
                return;
            }
            m_position = position;
            if (m_reported_position == position) {
                return;
            }
            m_reported_position = position;
        }
        m_callbacks.on_event(WindowMoved{position});
    });
}

void FakeWindow::fire_closed() {
    m_main->post_and_wait([&] { destroy(); });
}

void FakeWindow::fire_web_process_ended() {
    m_main->post_and_wait([&] {
        if (!closed()) {
            m_callbacks.on_event(WebProcessEnded{});
        }
    });
}

void FakeWindow::destroy() {
    {
        std::scoped_lock guard{m_lock};
        if (m_closed) {
            return;
        }
        m_closed = true;
        m_visible = false;
    }
    m_callbacks.on_event(WindowDestroyed{});
}

std::shared_ptr<FakeReply> FakeWindow::send_from_page(std::string_view command, nlohmann::json args,
                                                      bool local_page) {
    std::uint64_t id = 0;
    {
        std::scoped_lock guard{m_lock};
        id = m_next_request++;
    }
    const nlohmann::json message{{"id", id}, {"command", command}, {"args", std::move(args)}};
    return send_text_from_page(message.dump(), local_page);
}

std::shared_ptr<FakeReply> FakeWindow::send_text_from_page(std::string text, bool local_page) {
    auto reply = std::make_shared<FakeReply>();
    m_main->post_and_wait([&] {
        m_callbacks.on_message(PageMessage{
            .json = std::move(text),
            .local_page = local_page,
            .reply =
                [reply](std::expected<JsonText, std::string> result) {
                    reply->set(std::move(result));
                },
        });
    });
    return reply;
}

void FakeWindow::fail(FakeWindowOperation operation, std::string error) {
    m_failures.set(operation, std::move(error));
}

void FakeWindow::clear_failures() { m_failures.clear(); }

std::string FakeWindow::title() const {
    std::scoped_lock guard{m_lock};
    return m_titles.back();
}

std::vector<std::string> FakeWindow::titles() const {
    std::scoped_lock guard{m_lock};
    return m_titles;
}

bool FakeWindow::visible() const {
    std::scoped_lock guard{m_lock};
    return m_visible;
}

bool FakeWindow::closed() const {
    std::scoped_lock guard{m_lock};
    return m_closed;
}

int FakeWindow::focus_count() const {
    std::scoped_lock guard{m_lock};
    return m_focus_count;
}

int FakeWindow::center_count() const {
    std::scoped_lock guard{m_lock};
    return m_center_count;
}

int FakeWindow::drag_count() const {
    std::scoped_lock guard{m_lock};
    return m_drag_count;
}

PhysicalPosition FakeWindow::position() const {
    std::scoped_lock guard{m_lock};
    return m_position;
}

LogicalSize FakeWindow::size() const {
    std::scoped_lock guard{m_lock};
    return m_size;
}

std::vector<SentEvent> FakeWindow::events() const {
    std::scoped_lock guard{m_lock};
    return m_events;
}

} // namespace deskhost::testing
