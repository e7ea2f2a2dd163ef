#pragma once
// The in-memory platform for the program's unit tests. It records the windows the program built
// and what it asked of them, keeps posted work and spawned tasks until the test runs them, and
// lets a test choose the monitors, the pointer, the data folder and failures.
//
// The test's own thread stands for the main thread: `post_and_wait` runs its work at once, and
// `run` calls the ready step (configured windows, setup hook) and returns.

#include "deskhost/backend.hpp"
#include "testing/fake_failure.hpp"
#include "testing/fake_menu.hpp"
#include "testing/fake_shortcuts.hpp"
#include "testing/fake_tray.hpp"
#include "testing/fake_window.hpp"
#include "testing/fake_work_queue.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace deskhost::testing {

enum class FakeBackendOperation {
    create_window,
    monitors,
    cursor_position,
    app_local_data_dir,
    install_shortcuts,
};

class FakeBackend final : public Backend {
  public:
    FakeBackend();

    [[nodiscard]] std::expected<std::shared_ptr<WindowBackend>, std::string>
    create_window(const WindowConfig &config, WindowCallbacks callbacks) override;
    [[nodiscard]] int run(std::function<void()> on_ready) override;
    void exit(int status) override;
    void post(std::function<void()> work) override;
    bool post_and_wait(std::function<void()> work) override;
    void spawn(std::function<void()> task) override;
    [[nodiscard]] std::expected<std::vector<Monitor>, std::string> monitors() override;
    [[nodiscard]] std::expected<PhysicalPoint, std::string> cursor_position() override;
    [[nodiscard]] std::expected<std::filesystem::path, std::string>
    app_local_data_dir(std::string_view identifier) override;

    [[nodiscard]] std::shared_ptr<Menus> create_menus(MenuEventHandler on_event) override;
    [[nodiscard]] std::shared_ptr<Tray> create_tray() override;
    [[nodiscard]] std::expected<std::shared_ptr<GlobalShortcuts>, std::string>
    install_shortcuts(ShortcutHandler on_event) override;

    // The application's menus, tray and installed shortcut facility, to drive and inspect; null
    // until the application made them.
    [[nodiscard]] std::shared_ptr<FakeMenus> menus() const;
    [[nodiscard]] std::shared_ptr<FakeTray> tray() const;
    [[nodiscard]] std::shared_ptr<FakeShortcuts> shortcuts() const;

    // The most recent window built with this label (also when it has been closed since), or null.
    [[nodiscard]] std::shared_ptr<FakeWindow> window(std::string_view label) const;
    // Labels of all windows built so far, in order.
    [[nodiscard]] std::vector<std::string> created_labels() const;

    // Runs posted main-thread work until none is left; returns how many pieces ran.
    std::size_t run_posted();
    // Runs spawned tasks, and tasks they spawn, until none is left; returns how many ran.
    std::size_t run_tasks();
    [[nodiscard]] std::size_t pending_tasks() const;

    // The status the program asked to exit with, if it did.
    [[nodiscard]] std::optional<int> exit_status() const;

    void set_monitors(std::vector<Monitor> monitors);
    void set_cursor_position(PhysicalPoint position);
    // The data folder becomes <home>/<identifier>.
    void set_data_home(std::filesystem::path home);
    void fail(FakeBackendOperation operation, std::string error);
    void clear_failures();

  private:
    FakeWorkQueue m_main_thread;
    FakeWorkQueue m_tasks;
    mutable std::mutex m_lock;
    InjectedFailures<FakeBackendOperation> m_failures;
    std::vector<std::shared_ptr<FakeWindow>> m_windows;
    std::shared_ptr<FakeMenus> m_menus;
    std::shared_ptr<FakeTray> m_tray;
    std::shared_ptr<FakeShortcuts> m_shortcuts;
    std::optional<int> m_exit_status;
    std::vector<Monitor> m_monitors;
    PhysicalPoint m_cursor;
    std::filesystem::path m_data_home;
};

} // namespace deskhost::testing
