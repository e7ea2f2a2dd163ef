#pragma once
// The in-memory platform for the program's unit tests. It records the windows the program built
// and what it asked of them, and lets a test choose the monitors, the pointer, the data folder and
// failures. Its threads are those of the real host, so that a test sees what the program would:
//
// - The fake has a main thread of its own (FakeMainThread). Posted work, waited-for work
//   (`post_and_wait`; the operations of windows, menus, the tray and shortcuts) and the program's
//   handlers (commands, menu clicks, shortcut presses, window events) all run there, in order;
//   `post_and_wait` on the main thread runs inline. A caller that waits for the main thread while
//   holding a lock the main thread needs deadlocks, as it would for real: the fake notices after
//   a bound (`set_wait_limit`, generous by default) and aborts the test with a message instead of
//   hanging.
// - The test's thread is not the main thread. What a test does as the user or the page
//   (FakeWindow::send_from_page, fire_moved, fire_closed, fire_web_process_ended, FakeMenus::click,
//   FakeShortcuts::press and release) runs on the main thread and returns once it was handled.
//   Work posted to the main thread runs soon, not when the test asks: `run_posted` waits until the
//   main thread is idle.
// - Spawned tasks wait until the test calls `run_tasks`, which runs them on the test's thread.
// - `run` runs the ready step (configured windows, setup hook) on the main thread, waits until the
//   main thread is idle and returns the status asked for by `exit`, or 0. The loop goes on
//   afterwards, so the test can drive the application.
// - `exit` records its status at once (the first one counts) and ends the loop in a later turn:
//   the open windows go (their handlers see it), queued work is dropped, and from then on nothing
//   runs on the main thread and waiting operations fail with "the application has ended".
// - Closing a window takes effect in a later main-thread turn, as on GTK: until then the window
//   is still found by its label. Focusing a hidden window shows it.

#include "deskhost/backend.hpp"
#include "testing/fake_failure.hpp"
#include "testing/fake_main_thread.hpp"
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
    FakeBackend(const FakeBackend &) = delete;
    FakeBackend &operator=(const FakeBackend &) = delete;
    // Ends the loop; queued work is dropped.
    ~FakeBackend() override;

    [[nodiscard]] std::expected<std::shared_ptr<WindowBackend>, std::string>
    create_window(const WindowConfig &config, WindowCallbacks callbacks) override;
    [[nodiscard]] int run(std::function<void()> on_ready) override;
    void exit(int status) override;
    bool post(std::function<void()> work) override;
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

    // Waits until the main thread is idle, with what was posted meanwhile done too; returns how
    // many pieces of posted work ran since the previous call.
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
    // How long a caller waits for the main thread before the fake declares a deadlock.
    void set_wait_limit(std::chrono::milliseconds limit);
    // True on the fake's main thread.
    [[nodiscard]] bool on_main_thread() const;

  private:
    // Main thread: the loop ends, as after the real host's loop returned.
    void end_loop();

    const std::shared_ptr<FakeMainThread> m_main = std::make_shared<FakeMainThread>();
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
