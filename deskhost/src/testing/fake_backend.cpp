#include "testing/fake_backend.hpp"

#include <algorithm>

namespace deskhost::testing {

FakeBackend::FakeBackend()
    : m_monitors{Monitor{.name = "fake-0", .position = {0, 0}, .size = {1920, 1080}}},
      m_data_home(std::filesystem::temp_directory_path() / "deskhost-fake-data") {}

FakeBackend::~FakeBackend() { m_main->end(); }

std::expected<std::shared_ptr<WindowBackend>, std::string>
FakeBackend::create_window(const WindowConfig &config, WindowCallbacks callbacks) {
    std::scoped_lock guard{m_lock};
    if (auto checked = m_failures.check(FakeBackendOperation::create_window); !checked) {
        return std::unexpected(checked.error());
    }
    const auto screen = m_monitors.empty() ? PhysicalSize{} : m_monitors.front().size;
    auto window = std::make_shared<FakeWindow>(m_main, config, std::move(callbacks), screen);
    m_windows.push_back(window);
    return window;
}

int FakeBackend::run(std::function<void()> on_ready) {
    m_main->post_and_wait(std::move(on_ready));
    m_main->wait_idle();
    std::scoped_lock guard{m_lock};
    return m_exit_status.value_or(0);
}

void FakeBackend::exit(int status) {
    {
        std::scoped_lock guard{m_lock};
        if (m_exit_status) {
            return;
        }
        m_exit_status = status;
    }
    m_main->post([this] { end_loop(); });
}

void FakeBackend::end_loop() {
    std::vector<std::shared_ptr<FakeWindow>> windows;
    {
        std::scoped_lock guard{m_lock};
        windows = m_windows;
    }
    for (const auto &window : windows) {
        window->fire_closed();
    }
    m_main->end();
}

bool FakeBackend::post(std::function<void()> work) { return m_main->post(std::move(work)); }

bool FakeBackend::post_and_wait(std::function<void()> work) {
    return m_main->post_and_wait(std::move(work));
}

void FakeBackend::spawn(std::function<void()> task) { m_tasks.post(std::move(task)); }

std::expected<std::vector<Monitor>, std::string> FakeBackend::monitors() {
    // The real host asks the display on the main thread.
    return wait_on(*m_main, [&] {
        std::scoped_lock guard{m_lock};
        return unless_failed(m_failures.check(FakeBackendOperation::monitors),
                             [&] { return m_monitors; });
    });
}

std::expected<PhysicalPoint, std::string> FakeBackend::cursor_position() {
    std::scoped_lock guard{m_lock};
    return unless_failed(m_failures.check(FakeBackendOperation::cursor_position),
                         [&] { return m_cursor; });
}

std::expected<std::filesystem::path, std::string>
FakeBackend::app_local_data_dir(std::string_view identifier) {
    std::scoped_lock guard{m_lock};
    if (auto checked = m_failures.check(FakeBackendOperation::app_local_data_dir); !checked) {
        return std::unexpected(checked.error());
    }
    return m_data_home / std::string{identifier};
}

std::shared_ptr<Menus> FakeBackend::create_menus(MenuEventHandler on_event) {
    auto menus = std::make_shared<FakeMenus>(
        m_main, std::move(on_event),
        [this](std::string_view label) -> std::expected<void, std::string> {
            const auto window = this->window(label);
            if (!window || window->closed()) {
                return std::unexpected("no window with the label `" + std::string{label} + "`");
            }
            return {};
        });
    std::scoped_lock guard{m_lock};
    m_menus = menus;
    return menus;
}

std::shared_ptr<Tray> FakeBackend::create_tray() {
    auto tray = std::make_shared<FakeTray>(m_main);
    std::scoped_lock guard{m_lock};
    m_tray = tray;
    return tray;
}

std::expected<std::shared_ptr<GlobalShortcuts>, std::string>
FakeBackend::install_shortcuts(ShortcutHandler on_event) {
    std::scoped_lock guard{m_lock};
    if (auto checked = m_failures.check(FakeBackendOperation::install_shortcuts); !checked) {
        return std::unexpected(checked.error());
    }
    m_shortcuts = std::make_shared<FakeShortcuts>(m_main, std::move(on_event));
    return m_shortcuts;
}

std::shared_ptr<FakeMenus> FakeBackend::menus() const {
    std::scoped_lock guard{m_lock};
    return m_menus;
}

std::shared_ptr<FakeTray> FakeBackend::tray() const {
    std::scoped_lock guard{m_lock};
    return m_tray;
}

std::shared_ptr<FakeShortcuts> FakeBackend::shortcuts() const {
    std::scoped_lock guard{m_lock};
    return m_shortcuts;
}

std::shared_ptr<FakeWindow> FakeBackend::window(std::string_view label) const {
    std::scoped_lock guard{m_lock};
    const auto found =
        std::ranges::find_if(m_windows.rbegin(), m_windows.rend(),
                             [&](const auto &w) { return w->config().label == label; });
    return found == m_windows.rend() ? nullptr : *found;
}

std::vector<std::string> FakeBackend::created_labels() const {
    std::scoped_lock guard{m_lock};
    std::vector<std::string> labels;
    for (const auto &window : m_windows) {
        labels.push_back(window->config().label);
    }
    return labels;
}

std::size_t FakeBackend::run_posted() {
    m_main->wait_idle();
    return m_main->take_posted_count();
}

std::size_t FakeBackend::run_tasks() { return m_tasks.run_all(); }

std::size_t FakeBackend::pending_tasks() const { return m_tasks.pending(); }

std::optional<int> FakeBackend::exit_status() const {
    std::scoped_lock guard{m_lock};
    return m_exit_status;
}

void FakeBackend::set_monitors(std::vector<Monitor> monitors) {
    std::scoped_lock guard{m_lock};
    m_monitors = std::move(monitors);
}

void FakeBackend::set_cursor_position(PhysicalPoint position) {
    std::scoped_lock guard{m_lock};
    m_cursor = position;
}

void FakeBackend::set_data_home(std::filesystem::path home) {
    std::scoped_lock guard{m_lock};
    m_data_home = std::move(home);
}

void FakeBackend::fail(FakeBackendOperation operation, std::string error) {
    m_failures.set(operation, std::move(error));
}

void FakeBackend::clear_failures() { m_failures.clear(); }

void FakeBackend::set_wait_limit(std::chrono::milliseconds limit) { m_main->set_wait_limit(limit); }

bool FakeBackend::on_main_thread() const { return m_main->on_main_thread(); }

} // namespace deskhost::testing
