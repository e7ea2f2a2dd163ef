#pragma once
// The application: shared state by type, one command handler, one setup hook, the configured
// windows and the event loop.
//
//   auto backend = deskhost::create_gtk_backend(context);  // tests: testing::FakeBackend
//   auto app = deskhost::Builder{}
//                  .manage<Settings>()
//                  .invoke_handler(dispatch)
//                  .setup(run_setup)
//                  .on_menu_event(on_menu)
//                  .build(std::move(context), std::move(*backend));
//   return app->run();
//
// When the loop is ready, the windows the configuration declares are created (hidden unless they
// say otherwise) and then the setup hook runs, on the main thread. A window that cannot be created
// or a failing hook is reported on standard error ("Failed to setup app: …") and the loop ends
// with status 101.

#include "deskhost/backend.hpp"
#include "deskhost/bridge.hpp"
#include "deskhost/context.hpp"
#include "deskhost/menu.hpp"
#include "deskhost/shortcuts.hpp"
#include "deskhost/tray.hpp"
#include "deskhost/window.hpp"

#include <nlohmann/json.hpp>

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace deskhost {

namespace detail {
class AppCore;
}

inline constexpr int setup_failure_status = 101;

// A handle of the running application; copies share it. Every function may be called from any
// thread unless it says otherwise. Those that are carried out on the main thread (create_window,
// monitors, post_and_wait, install_shortcuts, and the operations of menus, the tray and
// shortcuts) make a caller on another thread wait: never call them while holding a lock
// that code on the main thread may take (window.hpp says more).
class App {
  public:
    explicit App(std::shared_ptr<detail::AppCore> core);

    // The shared record of type T registered with the builder. Throws std::out_of_range when no
    // record of that type was registered.
    template <class T> [[nodiscard]] T &state() const {
        return *static_cast<T *>(state_of(std::type_index{typeid(T)}, typeid(T).name()));
    }

    [[nodiscard]] std::optional<Window> get_window(std::string_view label) const;
    // Builds a further window (label, page address, title, size and the host's defaults for the
    // rest). Refused when a window with that label exists or is being built.
    [[nodiscard]] std::expected<Window, std::string> create_window(WindowConfig config) const;
    // Sends an event to the page of the window with this label only.
    [[nodiscard]] std::expected<void, std::string>
    emit_to(std::string_view label, std::string_view event, const nlohmann::json &payload) const;
    // The page gets the payload's text as it stands, its members in the text's order.
    [[nodiscard]] std::expected<void, std::string>
    emit_to(std::string_view label, std::string_view event, const JsonText &payload) const;

    [[nodiscard]] std::expected<std::vector<Monitor>, std::string> monitors() const;
    // The pointer in physical pixels. Never waits for the main thread: other threads may ask as
    // often as they like.
    [[nodiscard]] std::expected<PhysicalPoint, std::string> cursor_position() const;
    // The application-local data folder, named by the configuration's identifier.
    [[nodiscard]] std::expected<std::filesystem::path, std::string> app_local_data_dir() const;

    // Runs a task on the async task runtime; nobody waits for it.
    void spawn(std::function<void()> task) const;
    // Runs work on the main thread later.
    void post(std::function<void()> work) const;
    // Runs work on the main thread and waits for it (inline on the main thread). False when the
    // loop has ended and the work did not run.
    bool post_and_wait(std::function<void()> work) const;

    // The application's menus; a click on any of their items reaches the builder's menu-event
    // handler.
    [[nodiscard]] Menus &menus() const;
    [[nodiscard]] Tray &tray() const;
    // Installs the global-shortcut facility, with no shortcut, and its one handler, which runs on
    // the main thread for every press and release. A second installation replaces the first.
    [[nodiscard]] std::expected<void, std::string>
    install_shortcuts(std::function<void(const App &, const ShortcutEvent &)> handler) const;
    // The installed global-shortcut facility, or null before it is installed.
    [[nodiscard]] std::shared_ptr<GlobalShortcuts> shortcuts() const;

    // Ends the event loop; `Application::run` then returns this status.
    void exit(int status) const;

    [[nodiscard]] const Context &context() const;

  private:
    [[nodiscard]] void *state_of(std::type_index type, const char *name) const;

    std::shared_ptr<detail::AppCore> m_core;
};

// Called on the main thread for each command of a page that is not one of the host's own
// operations. Only pages served from the embedded assets reach it; a command from any other page
// is refused before. Returns whether it handled the command; an unhandled command is rejected with
// `command_not_found`. A handler that keeps the request's responder may reply later, from any
// thread.
using CommandHandler = std::function<bool(const App &, Request &)>;
using SetupHook = std::function<std::expected<void, std::string>(const App &)>;
// Called on the main thread for a click on any item of the application's menus, wherever the menu
// was opened; a check item's mark has flipped already.
using MenuHandler = std::function<void(const App &, const MenuEvent &)>;

class Application {
  public:
    explicit Application(std::shared_ptr<detail::AppCore> core);

    [[nodiscard]] App handle() const;
    // Runs the event loop on the calling thread, which becomes the main thread, and returns the
    // exit status.
    [[nodiscard]] int run();

  private:
    std::shared_ptr<detail::AppCore> m_core;
};

class Builder {
  public:
    Builder();

    // Registers the record of type T, built from `args`; one record per type, the first
    // registration stays.
    template <class T, class... Args> Builder &manage(Args &&...args) {
        add_state(std::type_index{typeid(T)},
                  std::static_pointer_cast<void>(std::make_shared<T>(std::forward<Args>(args)...)));
        return *this;
    }
    Builder &invoke_handler(CommandHandler handler);
    Builder &setup(SetupHook hook);
    Builder &on_menu_event(MenuHandler handler);

    // Checks the context and ties the application to its platform.
    [[nodiscard]] std::expected<Application, std::string> build(Context context,
                                                                std::shared_ptr<Backend> backend);

  private:
    void add_state(std::type_index type, std::shared_ptr<void> record);

    std::unordered_map<std::type_index, std::shared_ptr<void>> m_states;
    CommandHandler m_handler;
    SetupHook m_setup;
    MenuHandler m_menu_handler;
};

} // namespace deskhost
