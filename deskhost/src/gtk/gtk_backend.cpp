#include "gtk/gtk_backend.hpp"

#include "app/boundary.hpp"
#include "deskhost/gtk_backend.hpp"
#include "deskhost/paths.hpp"
#include "gtk/gtk_main_thread.hpp"
#include "gtk/gtk_menu.hpp"
#include "gtk/gtk_scheme.hpp"
#include "gtk/gtk_tray.hpp"
#include "gtk/x11_pointer.hpp"
#include "gtk/x11_shortcuts.hpp"

#include <X11/Xlib.h>

#include <cmath>
#include <string>
#include <string_view>

namespace deskhost::gtk {
namespace {

constexpr int task_threads = 4;

using Task = std::function<void()>;

// The icon of every window of the application, where the desktop shows one (task switcher, title
// bar). A context without a whole RGBA image keeps the desktop's own.
void set_default_window_icon(const Icon &icon) {
    const auto stride = static_cast<std::size_t>(icon.width) * 4;
    if (icon.width == 0 || icon.height == 0 || icon.rgba.size() != stride * icon.height) {
        return;
    }
    const BytesPtr pixels{g_bytes_new(icon.rgba.data(), icon.rgba.size())};
    const ObjectPtr<GdkPixbuf> image{gdk_pixbuf_new_from_bytes(
        pixels.get(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
        static_cast<int>(icon.height), static_cast<int>(stride))};
    gtk_window_set_default_icon(image.get());
}

// What stopped the display from opening, in words that tell the user what is missing. Through
// X11 the host needs an X server, which a Wayland session provides through XWayland; a Wayland
// display alone does not do.
std::string display_failure() {
    if (const char *backend = g_getenv("GDK_BACKEND");
        backend == nullptr || std::string_view{backend} != "x11") {
        return "unable to open the display";
    }
    if (const char *display = g_getenv("DISPLAY"); display != nullptr && *display != '\0') {
        return "unable to open the X11 display " + std::string{display};
    }
    if (const char *wayland = g_getenv("WAYLAND_DISPLAY"); wayland != nullptr && *wayland != '\0') {
        return "unable to open the X11 display (DISPLAY is not set; in a Wayland session the "
               "program needs XWayland)";
    }
    return "unable to open the X11 display (DISPLAY is not set)";
}

// Mesa's software rasterizer, where there is no GPU, runs every GL context of a process on one
// set of rasterizer threads, and a web process draws with several contexts at once: the page's
// WebGL on its main thread, the compositor on its own. While those threads work, the compositor,
// checking whether the page's context still uses a texture it is about to read, walks that
// context's drawing as the page's thread frees it, and the web process crashes now and then while
// a page animates. Rasterizing each context in the thread that draws with it does away with those
// threads, and with them the crash; Mesa's GPU drivers do not read the variable. Set whatever the
// user's environment says: the web processes inherit the host's environment.
void rasterize_in_the_threads_that_draw() { g_setenv("LP_NUM_THREADS", "0", TRUE); }

} // namespace

void GtkBackend::PoolFree::operator()(GThreadPool *pool) const {
    // Tasks still queued or running when the application ends are dropped, not waited for.
    g_thread_pool_free(pool, TRUE, FALSE);
}

GtkBackend::GtkBackend(Token, std::string scheme, std::string display_name)
    : m_scheme(std::move(scheme)), m_display_name(std::move(display_name)) {}

GtkBackend::~GtkBackend() = default;

std::expected<std::shared_ptr<GtkBackend>, std::string> GtkBackend::create(const Context &context) {
    auto scheme = scheme_for(context.config.product_name);
    if (!scheme) {
        return std::unexpected(scheme.error());
    }
    // Other threads of the program may open displays of their own (input capture does).
    XInitThreads();
    // Keep-above windows placed at saved coordinates, key grabs on the root window and pointer
    // queries all need X, so the host runs through X11 in a Wayland session too (the session's
    // X server serves it). A backend the user names in GDK_BACKEND stays their choice. The choice
    // goes into the environment, not only to this process's GDK: the web processes start GTK as
    // well, and would otherwise try the Wayland display first.
    if (const char *chosen = g_getenv("GDK_BACKEND"); chosen == nullptr || *chosen == '\0') {
        g_setenv("GDK_BACKEND", "x11", TRUE);
    }
    rasterize_in_the_threads_that_draw();
    // Before GTK starts threads of its own, since it sets TMPDIR.
    auto filter = network_block_filter();
    if (!filter) {
        return std::unexpected(filter.error());
    }
    if (!gtk_init_check(nullptr, nullptr)) {
        return std::unexpected(display_failure());
    }
    set_default_window_icon(context.default_icon);
    const char *display_name = gdk_display_get_name(gdk_display_get_default());
    auto backend = std::make_shared<GtkBackend>(Token{}, std::move(*scheme),
                                                display_name != nullptr ? display_name : "");
    GError *failure = nullptr;
    backend->m_pool.reset(g_thread_pool_new(run_task, nullptr, task_threads, FALSE, &failure));
    if (const ErrorPtr error{failure}) {
        return std::unexpected("unable to start the task runtime: " + std::string{error->message});
    }
    // The web views keep nothing on disk: no cache, cookies, storage or other website data.
    backend->m_web_context = ObjectPtr<WebKitWebContext>{webkit_web_context_new_ephemeral()};
    backend->m_network_filter = std::move(*filter);
    register_asset_scheme(backend->m_web_context.get(), backend->m_scheme, context.assets,
                          context.csp);
    open_main_thread();
    return backend;
}

std::expected<std::shared_ptr<WindowBackend>, std::string>
GtkBackend::create_window(const WindowConfig &config, WindowCallbacks callbacks) {
    // The record goes with its own window only: a window of the same label made meanwhile (by a
    // handler of the end of this one) keeps its record.
    auto gone = std::make_shared<std::weak_ptr<GtkWebWindow>>();
    auto window = GtkWebWindow::create(
        config, std::move(callbacks),
        WebViewSetup{m_web_context.get(), m_scheme, m_network_filter.get()},
        [weak_self = weak_from_this(), label = config.label, gone] {
            auto self = weak_self.lock();
            if (!self) {
                return;
            }
            const auto found = self->m_windows.find(label);
            if (found != self->m_windows.end() && found->second == gone->lock()) {
                self->m_windows.erase(found);
            }
        });
    if (!window) {
        return std::unexpected(window.error());
    }
    *gone = *window;
    m_windows[config.label] = *window;
    return *window;
}

int GtkBackend::run(std::function<void()> on_ready) {
    open_main_thread();
    auto ready = std::make_unique<Task>(std::move(on_ready));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<Task *>(data))();
            return G_SOURCE_REMOVE;
        },
        ready.release(), [](gpointer data) { std::unique_ptr<Task>{static_cast<Task *>(data)}; });
    if (!m_quitting) {
        gtk_main();
    }
    if (m_tray_made.load()) {
        flush_session_bus();
    }
    // Destroying a window erases it from the map, so take them out first.
    auto windows = std::move(m_windows);
    for (const auto &[label, window] : windows) {
        window->destroy();
    }
    close_main_thread();
    return m_exit_status;
}

void GtkBackend::exit(int status) {
    gtk::post([weak_self = weak_from_this(), status] {
        auto self = weak_self.lock();
        if (!self || self->m_quitting) {
            return;
        }
        self->m_quitting = true;
        self->m_exit_status = status;
        if (gtk_main_level() > 0) {
            gtk_main_quit();
        }
    });
}

bool GtkBackend::post(std::function<void()> work) { return gtk::post(std::move(work)); }

bool GtkBackend::post_and_wait(std::function<void()> work) {
    bool ran = false;
    gtk::post_and_wait([&] {
        work();
        ran = true;
    });
    return ran;
}

void GtkBackend::run_task(gpointer task, gpointer) {
    std::unique_ptr<Task> owned{static_cast<Task *>(task)};
    // A failing task ends alone, as if it had returned: what it held goes with it (a request's
    // responder then rejects its request), and the application goes on.
    detail::contained("a task", *owned);
}

void GtkBackend::spawn(std::function<void()> task) {
    auto owned = std::make_unique<Task>(std::move(task));
    if (g_thread_pool_push(m_pool.get(), owned.get(), nullptr)) {
        owned.release();
    }
}

std::expected<std::vector<Monitor>, std::string> GtkBackend::monitors() {
    std::vector<Monitor> found;
    const bool ran = post_and_wait([&] {
        GdkDisplay *display = gdk_display_get_default();
        const int count = gdk_display_get_n_monitors(display);
        for (int index = 0; index < count; ++index) {
            GdkMonitor *monitor = gdk_display_get_monitor(display, index);
            GdkRectangle area{};
            gdk_monitor_get_geometry(monitor, &area);
            const int factor = gdk_monitor_get_scale_factor(monitor);
            const char *model = gdk_monitor_get_model(monitor);
            found.push_back(Monitor{
                .name = model != nullptr ? model : "",
                .position = {area.x * factor, area.y * factor},
                .size = {static_cast<std::uint32_t>(area.width * factor),
                         static_cast<std::uint32_t>(area.height * factor)},
                .scale_factor = static_cast<double>(factor),
            });
        }
    });
    if (!ran) {
        return std::unexpected(std::string{"the application has ended"});
    }
    return found;
}

std::expected<PhysicalPoint, std::string> GtkBackend::cursor_position() {
    // Other threads ask often (input capture samples the pointer) and must neither wait for the
    // main thread nor touch GDK.
    if (!on_main_thread()) {
        return query_pointer(m_display_name);
    }
    std::expected<PhysicalPoint, std::string> position =
        std::unexpected(std::string{"the application has ended"});
    post_and_wait([&] {
        GdkDisplay *display = gdk_display_get_default();
        GdkSeat *seat = gdk_display_get_default_seat(display);
        GdkDevice *pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
        if (pointer == nullptr) {
            position = std::unexpected(std::string{"no pointer device"});
            return;
        }
        double x = 0.0;
        double y = 0.0;
        gdk_device_get_position_double(pointer, nullptr, &x, &y);
        GdkMonitor *monitor = gdk_display_get_monitor_at_point(
            display, static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
        const int factor = monitor != nullptr ? gdk_monitor_get_scale_factor(monitor) : 1;
        position = PhysicalPoint{x * factor, y * factor};
    });
    return position;
}

std::expected<std::filesystem::path, std::string>
GtkBackend::app_local_data_dir(std::string_view identifier) {
    return deskhost::app_local_data_dir(identifier);
}

std::shared_ptr<Menus> GtkBackend::create_menus(MenuEventHandler on_event) {
    return make_menus(std::move(on_event),
                      [weak_self = weak_from_this()](GtkMenu *menu, std::string_view label)
                          -> std::expected<void, std::string> {
                          auto self = weak_self.lock();
                          if (!self) {
                              return std::unexpected(std::string{"the application has ended"});
                          }
                          return self->popup_menu(menu, label);
                      });
}

std::shared_ptr<Tray> GtkBackend::create_tray() {
    m_tray_made = true;
    return make_tray();
}

std::expected<std::shared_ptr<GlobalShortcuts>, std::string>
GtkBackend::install_shortcuts(ShortcutHandler on_event) {
    auto installed = install_x11_shortcuts(std::move(on_event));
    if (!installed) {
        return std::unexpected(installed.error());
    }
    return std::shared_ptr<GlobalShortcuts>{std::move(*installed)};
}

std::expected<void, std::string> GtkBackend::popup_menu(GtkMenu *menu, std::string_view label) {
    const auto found = m_windows.find(label);
    if (found == m_windows.end()) {
        return std::unexpected("no window with the label `" + std::string{label} + "`");
    }
    return found->second->popup_menu(menu);
}

} // namespace deskhost::gtk

namespace deskhost {

std::expected<std::shared_ptr<Backend>, std::string> create_gtk_backend(const Context &context) {
    auto backend = gtk::GtkBackend::create(context);
    if (!backend) {
        return std::unexpected(backend.error());
    }
    return std::shared_ptr<Backend>{std::move(*backend)};
}

} // namespace deskhost
