#pragma once
// The platform-neutral heart of an application: its context, shared records, the registry of
// windows by label and the routing of page requests. Shared by App, Window and Application.

#include "deskhost/app.hpp"
#include "deskhost/backend.hpp"
#include "deskhost/window.hpp"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace deskhost::detail {

struct WindowEntry {
    std::string label;
    std::shared_ptr<Backend> platform;
    // Set once, on the main thread, before the entry becomes visible in the registry.
    std::shared_ptr<WindowBackend> backend;
    std::atomic<bool> gone = false;
    std::mutex lock;
    std::vector<WindowEventHandler> handlers;
};

class AppCore : public std::enable_shared_from_this<AppCore> {
  public:
    AppCore(Context context, std::shared_ptr<Backend> backend,
            std::unordered_map<std::type_index, std::shared_ptr<void>> states,
            CommandHandler handler, SetupHook setup);

    // Creates the menus and the tray; once, right after construction.
    void attach_desktop(MenuHandler menu_handler);
    [[nodiscard]] Menus &menus() const { return *m_menus; }
    [[nodiscard]] Tray &tray() const { return *m_tray; }
    [[nodiscard]] std::expected<void, std::string>
    install_shortcuts(std::function<void(const App &, const ShortcutEvent &)> handler);
    [[nodiscard]] std::shared_ptr<GlobalShortcuts> shortcuts() const;

    [[nodiscard]] const Context &context() const { return m_context; }
    [[nodiscard]] Backend &backend() const { return *m_backend; }
    [[nodiscard]] void *state(std::type_index type) const;

    [[nodiscard]] std::optional<Window> find_window(std::string_view label) const;
    [[nodiscard]] std::expected<Window, std::string> create_window(WindowConfig config);

    [[nodiscard]] int run();

  private:
    // Main thread.
    [[nodiscard]] std::expected<Window, std::string>
    build_window(const WindowConfig &config, const std::shared_ptr<WindowEntry> &entry);
    void on_ready();
    void on_window_event(const std::shared_ptr<WindowEntry> &entry, const WindowEvent &event);
    void on_page_message(const std::shared_ptr<WindowEntry> &entry, PageMessage message);

    const Context m_context;
    const std::shared_ptr<Backend> m_backend;
    const std::unordered_map<std::type_index, std::shared_ptr<void>> m_states;
    const CommandHandler m_handler;
    const SetupHook m_setup;

    std::shared_ptr<Menus> m_menus;
    std::shared_ptr<Tray> m_tray;

    mutable std::mutex m_lock;
    std::shared_ptr<GlobalShortcuts> m_shortcuts;
    // A null entry holds the label of a window that is being built.
    std::map<std::string, std::shared_ptr<WindowEntry>, std::less<>> m_windows;
};

} // namespace deskhost::detail
