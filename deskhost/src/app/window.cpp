#include "deskhost/window.hpp"

#include "app/app_core.hpp"

namespace deskhost {
namespace {

template <class Operation>
auto on_live_window(const detail::WindowEntry &entry, Operation operation)
    -> decltype(operation(*entry.backend)) {
    if (entry.gone) {
        return std::unexpected("the window `" + entry.label + "` is closed");
    }
    return operation(*entry.backend);
}

// Queues `operation` for the main thread; nobody waits for it, so its own failure is dropped.
template <class Operation>
std::expected<void, std::string> post_to_live_window(const detail::WindowEntry &entry,
                                                     Operation operation) {
    if (entry.gone) {
        return std::unexpected("the window `" + entry.label + "` is closed");
    }
    if (!entry.platform->post(
            [window = entry.backend, operation] { static_cast<void>(operation(*window)); })) {
        return std::unexpected(std::string{"the application has ended"});
    }
    return {};
}

std::expected<void, std::string> check_size(LogicalSize size) {
    if (!(size.width > 0.0) || !(size.height > 0.0)) {
        return std::unexpected(std::string{"a window size must be positive"});
    }
    return {};
}

} // namespace

Window::Window(std::shared_ptr<detail::WindowEntry> entry) : m_entry(std::move(entry)) {}

const std::string &Window::label() const { return m_entry->label; }

std::expected<void, std::string> Window::show() const {
    return on_live_window(*m_entry, [](WindowBackend &window) { return window.show(); });
}

std::expected<void, std::string> Window::hide() const {
    return on_live_window(*m_entry, [](WindowBackend &window) { return window.hide(); });
}

std::expected<void, std::string> Window::set_focus() const {
    return on_live_window(*m_entry, [](WindowBackend &window) { return window.set_focus(); });
}

std::expected<void, std::string> Window::close() const {
    return on_live_window(*m_entry, [](WindowBackend &window) { return window.close(); });
}

std::expected<void, std::string> Window::set_title(std::string_view title) const {
    return on_live_window(*m_entry,
                          [title](WindowBackend &window) { return window.set_title(title); });
}

std::expected<void, std::string> Window::center() const {
    return on_live_window(*m_entry, [](WindowBackend &window) { return window.center(); });
}

std::expected<void, std::string> Window::set_position(PhysicalPosition position) const {
    return on_live_window(
        *m_entry, [position](WindowBackend &window) { return window.set_position(position); });
}

std::expected<PhysicalPosition, std::string> Window::outer_position() const {
    return on_live_window(*m_entry, [](WindowBackend &window) { return window.outer_position(); });
}

std::expected<void, std::string> Window::set_size(LogicalSize size) const {
    if (auto checked = check_size(size); !checked) {
        return checked;
    }
    return on_live_window(*m_entry,
                          [size](WindowBackend &window) { return window.set_size(size); });
}

std::expected<bool, std::string> Window::is_visible() const {
    return on_live_window(*m_entry, [](WindowBackend &window) { return window.is_visible(); });
}

std::expected<std::vector<Monitor>, std::string> Window::available_monitors() const {
    return m_entry->platform->monitors();
}

std::expected<PhysicalPoint, std::string> Window::cursor_position() const {
    return m_entry->platform->cursor_position();
}

std::expected<void, std::string> Window::post_show() const {
    return post_to_live_window(*m_entry, [](WindowBackend &window) { return window.show(); });
}

std::expected<void, std::string> Window::post_set_focus() const {
    return post_to_live_window(*m_entry, [](WindowBackend &window) { return window.set_focus(); });
}

std::expected<void, std::string> Window::post_set_size(LogicalSize size) const {
    if (auto checked = check_size(size); !checked) {
        return checked;
    }
    return post_to_live_window(*m_entry,
                               [size](WindowBackend &window) { return window.set_size(size); });
}

std::expected<void, std::string> Window::post_close() const {
    return post_to_live_window(*m_entry, [](WindowBackend &window) { return window.close(); });
}

std::expected<void, std::string> Window::emit(std::string_view event,
                                              const nlohmann::json &payload) const {
    return emit(event, JsonText::of(payload));
}

std::expected<void, std::string> Window::emit(std::string_view event,
                                              const JsonText &payload) const {
    return on_live_window(
        *m_entry, [&](WindowBackend &window) { return window.deliver_event(event, payload); });
}

void Window::on_window_event(WindowEventHandler handler) const {
    std::scoped_lock guard{m_entry->lock};
    m_entry->handlers.push_back(std::move(handler));
}

} // namespace deskhost
