#pragma once
// What a platform implements for the host: windows with web views, the event loop, the main
// thread and the task runtime. The application (app.hpp) is written against this interface; the
// program never uses it directly. Implementations: GTK (gtk_backend.hpp) and the in-memory fake
// (src/testing).

#include "deskhost/context.hpp"
#include "deskhost/geometry.hpp"
#include "deskhost/json_text.hpp"
#include "deskhost/menu.hpp"
#include "deskhost/shortcuts.hpp"
#include "deskhost/tray.hpp"

#include <nlohmann/json.hpp>

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace deskhost {

struct WindowMoved {
    PhysicalPosition position;
};
// The window is gone: closed by the user, by the program or at the end of the application.
struct WindowDestroyed {};
// The window's web process ended (it crashed, ran out of memory or was killed) and the page is
// being loaded again in a new one: whatever the page held is gone, and its next load is not the
// first of the window.
struct WebProcessEnded {};
using WindowEvent = std::variant<WindowMoved, WindowDestroyed, WebProcessEnded>;

// One request of a page, as its web view received it.
struct PageMessage {
    // The message as the page sent it, JSON text of { id, command, args }.
    std::string json;
    // Whether the sending page was served from the embedded assets, as the window tells when the
    // message arrives.
    bool local_page = false;
    // Takes the one reply: a JSON value, or an error text that rejects the page's promise. May be
    // called from any thread, at most once.
    std::function<void(std::expected<JsonText, std::string>)> reply;
};

// How a platform window reports back to the application. Called on the main thread.
struct WindowCallbacks {
    std::function<void(const WindowEvent &)> on_event;
    std::function<void(PageMessage)> on_message;
};

// One window with its web view. Every function may be called from any thread; the platform carries
// it out on its main thread.
class WindowBackend {
  public:
    virtual ~WindowBackend() = default;

    [[nodiscard]] virtual std::expected<void, std::string> show() = 0;
    [[nodiscard]] virtual std::expected<void, std::string> hide() = 0;
    [[nodiscard]] virtual std::expected<void, std::string> set_focus() = 0;
    [[nodiscard]] virtual std::expected<void, std::string> close() = 0;
    [[nodiscard]] virtual std::expected<void, std::string> set_title(std::string_view title) = 0;
    [[nodiscard]] virtual std::expected<void, std::string> center() = 0;
    [[nodiscard]] virtual std::expected<void, std::string>
    set_position(PhysicalPosition position) = 0;
    [[nodiscard]] virtual std::expected<void, std::string> set_size(LogicalSize size) = 0;
    [[nodiscard]] virtual std::expected<bool, std::string> is_visible() = 0;
    [[nodiscard]] virtual std::expected<PhysicalPosition, std::string> outer_position() = 0;
    // Hands an event to the page's listeners; returns once it is queued for the page.
    [[nodiscard]] virtual std::expected<void, std::string>
    deliver_event(std::string_view event, const JsonText &payload) = 0;
    // Moves the window with the pointer while the button that pressed on the page is held.
    [[nodiscard]] virtual std::expected<void, std::string> start_dragging() = 0;
};

class Backend {
  public:
    virtual ~Backend() = default;

    // Builds a window; `config.label` is known to be free. Main thread.
    [[nodiscard]] virtual std::expected<std::shared_ptr<WindowBackend>, std::string>
    create_window(const WindowConfig &config, WindowCallbacks callbacks) = 0;

    // Runs the event loop on the calling thread, calls `on_ready` once from inside it, and returns
    // the exit status once `exit` was asked for.
    [[nodiscard]] virtual int run(std::function<void()> on_ready) = 0;
    // Ends the event loop with this status. Any thread.
    virtual void exit(int status) = 0;

    // Runs work on the main thread later. False when the loop has ended and the work was
    // dropped. Any thread.
    virtual bool post(std::function<void()> work) = 0;
    // Any thread; inline on the main thread. False when the work could not run because the loop
    // has ended.
    virtual bool post_and_wait(std::function<void()> work) = 0;
    // Runs a task on the async task runtime. Any thread.
    virtual void spawn(std::function<void()> task) = 0;

    // Any thread.
    [[nodiscard]] virtual std::expected<std::vector<Monitor>, std::string> monitors() = 0;
    [[nodiscard]] virtual std::expected<PhysicalPoint, std::string> cursor_position() = 0;
    [[nodiscard]] virtual std::expected<std::filesystem::path, std::string>
    app_local_data_dir(std::string_view identifier) = 0;

    // The application's menus, whose clicks all go to `on_event`. Called once, when the
    // application is built.
    [[nodiscard]] virtual std::shared_ptr<Menus> create_menus(MenuEventHandler on_event) = 0;
    // The application's tray. Called once, when the application is built.
    [[nodiscard]] virtual std::shared_ptr<Tray> create_tray() = 0;
    // The global-shortcut facility with no shortcut registered; every press and release of a
    // shortcut registered later goes to `on_event`. Main thread.
    [[nodiscard]] virtual std::expected<std::shared_ptr<GlobalShortcuts>, std::string>
    install_shortcuts(ShortcutHandler on_event) = 0;
};

} // namespace deskhost
