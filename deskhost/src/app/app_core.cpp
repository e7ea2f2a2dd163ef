#include "app/app_core.hpp"

#include "app/boundary.hpp"
#include "bridge/page_request.hpp"

#include <exception>
#include <iostream>
#include <utility>

namespace deskhost::detail {
namespace {

void report_setup_failure(std::string_view text) {
    std::cerr << "Failed to setup app: " << text << std::endl;
}

// Runs one of the program's handlers for a desktop event. The native loop that reports the event
// cannot take an exception, so a failing handler loses that event only (reported on standard
// error) and the application goes on; what it held locked stays marked as failed by its own
// guards.
template <class Handler, class... Args>
void run_handler(std::string_view where, const Handler &handler, Args &&...args) {
    detail::contained(where, [&] { handler(std::forward<Args>(args)...); });
}

} // namespace

AppCore::AppCore(Context context, std::shared_ptr<Backend> backend,
                 std::unordered_map<std::type_index, std::shared_ptr<void>> states,
                 CommandHandler handler, SetupHook setup)
    : m_context(std::move(context)), m_backend(std::move(backend)), m_states(std::move(states)),
      m_handler(std::move(handler)), m_setup(std::move(setup)) {}

void AppCore::attach_desktop(MenuHandler menu_handler) {
    m_menus = m_backend->create_menus(
        [weak_core = weak_from_this(), handler = std::move(menu_handler)](const MenuEvent &event) {
            auto core = weak_core.lock();
            if (core && handler) {
                run_handler("the menu-event handler", handler, App{core}, event);
            }
        });
    m_tray = m_backend->create_tray();
}

std::expected<void, std::string>
AppCore::install_shortcuts(std::function<void(const App &, const ShortcutEvent &)> handler) {
    std::expected<std::shared_ptr<GlobalShortcuts>, std::string> installed =
        std::unexpected(std::string{"the application has ended"});
    m_backend->post_and_wait([&] {
        installed = m_backend->install_shortcuts(
            [weak_core = weak_from_this(),
             handler = std::move(handler)](const ShortcutEvent &event) {
                if (auto core = weak_core.lock()) {
                    run_handler("the shortcut handler", handler, App{core}, event);
                }
            });
    });
    if (!installed) {
        return std::unexpected(installed.error());
    }
    std::scoped_lock guard{m_lock};
    m_shortcuts = std::move(*installed);
    return {};
}

std::shared_ptr<GlobalShortcuts> AppCore::shortcuts() const {
    std::scoped_lock guard{m_lock};
    return m_shortcuts;
}

void *AppCore::state(std::type_index type) const {
    const auto found = m_states.find(type);
    return found == m_states.end() ? nullptr : found->second.get();
}

std::optional<Window> AppCore::find_window(std::string_view label) const {
    std::scoped_lock guard{m_lock};
    const auto found = m_windows.find(label);
    if (found == m_windows.end() || found->second == nullptr) {
        return std::nullopt;
    }
    return Window{found->second};
}

std::expected<Window, std::string> AppCore::create_window(WindowConfig config) {
    auto entry = std::make_shared<WindowEntry>();
    entry->label = config.label;
    entry->platform = m_backend;
    {
        std::scoped_lock guard{m_lock};
        if (!m_windows.emplace(config.label, nullptr).second) {
            return std::unexpected("a window with the label `" + config.label + "` already exists");
        }
    }
    std::expected<Window, std::string> built =
        std::unexpected(std::string{"the application has ended"});
    // The entry joins the registry on the main thread, before that thread can handle the new
    // window's end: registered later from another thread, a window closed in between would stay
    // listed for good and keep its label taken.
    const bool ran = m_backend->post_and_wait([&] {
        built = build_window(config, entry);
        std::scoped_lock guard{m_lock};
        if (built && !entry->gone) {
            m_windows[config.label] = entry;
        } else {
            m_windows.erase(config.label);
        }
    });
    if (!ran) {
        std::scoped_lock guard{m_lock};
        m_windows.erase(config.label);
    }
    return built;
}

std::expected<Window, std::string>
AppCore::build_window(const WindowConfig &config, const std::shared_ptr<WindowEntry> &entry) {
    std::weak_ptr<AppCore> weak_core = weak_from_this();
    std::weak_ptr<WindowEntry> weak_entry = entry;
    WindowCallbacks callbacks{
        .on_event =
            [weak_core, weak_entry](const WindowEvent &event) {
                auto core = weak_core.lock();
                auto entry = weak_entry.lock();
                if (core && entry) {
                    core->on_window_event(entry, event);
                }
            },
        .on_message =
            [weak_core, weak_entry](PageMessage message) {
                auto core = weak_core.lock();
                auto entry = weak_entry.lock();
                if (core && entry) {
                    core->on_page_message(entry, std::move(message));
                } else {
                    message.reply(std::unexpected(std::string{"the window is closed"}));
                }
            },
    };
    auto backend = m_backend->create_window(config, std::move(callbacks));
    if (!backend) {
        return std::unexpected(backend.error());
    }
    entry->backend = std::move(*backend);
    return Window{entry};
}

void AppCore::on_window_event(const std::shared_ptr<WindowEntry> &entry, const WindowEvent &event) {
    if (std::holds_alternative<WindowDestroyed>(event)) {
        entry->gone = true;
        std::scoped_lock guard{m_lock};
        const auto found = m_windows.find(entry->label);
        if (found != m_windows.end() && found->second == entry) {
            m_windows.erase(found);
        }
    }
    std::vector<WindowEventHandler> handlers;
    {
        std::scoped_lock guard{entry->lock};
        handlers = entry->handlers;
    }
    const auto where = "a window-event handler of `" + entry->label + "`";
    for (const auto &handler : handlers) {
        run_handler(where, handler, event);
    }
}

void AppCore::on_page_message(const std::shared_ptr<WindowEntry> &entry, PageMessage message) {
    auto parsed = bridge::parse_page_request(message.json);
    if (!parsed) {
        message.reply(std::unexpected(parsed.error()));
        return;
    }
    Request request{std::move(parsed->command), std::move(parsed->args), Window{entry},
                    Responder{std::move(message.reply)}};
    // Only the embedded pages speak to the host: a page from anywhere else gets no command at
    // all, the program's own included.
    if (!message.local_page) {
        request.responder.reject(bridge::not_allowed_error(request.command, entry->label));
        return;
    }
    if (request.command.starts_with(bridge::host_operation_prefix)) {
        if (!m_context.access.allows(request.command, entry->label, message.local_page)) {
            request.responder.reject(bridge::not_allowed_error(request.command, entry->label));
            return;
        }
        const auto operation = bridge::host_operation(request.command);
        if (!operation) {
            request.responder.reject(command_not_found(request.command));
            return;
        }
        switch (*operation) {
        case bridge::HostOperation::listen: {
            const auto event = request.argument<std::string>("event");
            const auto handler = request.argument<std::uint64_t>("handler");
            if (!event) {
                request.responder.reject(event.error());
            } else if (!handler) {
                request.responder.reject(handler.error());
            } else {
                request.responder.resolve(*handler);
            }
            return;
        }
        case bridge::HostOperation::unlisten:
            request.responder.resolve(nullptr);
            return;
        case bridge::HostOperation::start_dragging: {
            const auto dragged = entry->backend->start_dragging();
            request.responder.respond(dragged ? std::expected<nlohmann::json, std::string>{nullptr}
                                              : std::unexpected(dragged.error()));
            return;
        }
        }
    }
    const App app{shared_from_this()};
    try {
        if (!m_handler || !m_handler(app, request)) {
            request.responder.reject(command_not_found(request.command));
        }
    } catch (const std::exception &error) {
        report_dropped("the command handler for `" + request.command + "`",
                       std::current_exception());
        request.responder.reject("command `" + request.command + "` failed: " + error.what());
    } catch (...) {
        report_dropped("the command handler for `" + request.command + "`",
                       std::current_exception());
        request.responder.reject("command `" + request.command + "` failed");
    }
}

void AppCore::on_ready() {
    for (const auto &config : m_context.config.windows) {
        if (!config.create) {
            continue;
        }
        if (auto created = create_window(config); !created) {
            report_setup_failure(created.error());
            m_backend->exit(setup_failure_status);
            return;
        }
    }
    if (!m_setup) {
        return;
    }
    const App app{shared_from_this()};
    if (auto done = m_setup(app); !done) {
        report_setup_failure("error encountered during setup hook: " + done.error());
        m_backend->exit(setup_failure_status);
    }
}

int AppCore::run() {
    return m_backend->run([weak_core = weak_from_this()] {
        if (auto core = weak_core.lock()) {
            core->on_ready();
        }
    });
}

} // namespace deskhost::detail
