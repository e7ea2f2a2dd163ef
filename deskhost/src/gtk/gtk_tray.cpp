#include "gtk_tray.hpp"

#include "gtk_handles.hpp"
#include "gtk_menu.hpp"

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

namespace deskhost::gtk {
namespace {

[[nodiscard]] std::expected<void, std::string> check_png(const std::vector<std::uint8_t> &png) {
    const ObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
    if (!loader) {
        return std::unexpected(std::string("PNG images cannot be read here"));
    }
    GError *raw = nullptr;
    bool read = gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), &raw) != FALSE;
    // A loader is always closed, also after a failed write.
    const bool closed = gdk_pixbuf_loader_close(loader.get(), read ? &raw : nullptr) != FALSE;
    read = read && closed;
    const ErrorPtr error(raw);
    if (!read) {
        return std::unexpected("the tray image is not a readable PNG file: " +
                               std::string(error ? error->message : "unknown error"));
    }
    return {};
}

// The image handed to the status area. The indicator passes the status area a name or a path to
// read the image from, never the pixels, and a status area reads that file whenever it draws the
// icon, at any time while the icon shows (one that starts after the icon reads it then), so the
// file must stay readable as long as the icon does. A memory file of this process, named by its
// path under /proc, does; it lives in no folder and goes with the process however that ends
// (quit, the SIGTERM of a logout, a crash), so nothing is left behind.
class IconImage {
  public:
    [[nodiscard]] static std::expected<std::unique_ptr<IconImage>, std::string>
    create(const std::vector<std::uint8_t> &png) {
        const int fd = memfd_create("deskhost-tray-icon", MFD_CLOEXEC);
        if (fd < 0) {
            return std::unexpected("the tray image cannot be kept in memory: " +
                                   std::string(g_strerror(errno)));
        }
        auto image = std::unique_ptr<IconImage>(new IconImage(fd));
        for (std::size_t written = 0; written < png.size();) {
            const auto count = ::write(fd, png.data() + written, png.size() - written);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count < 0) {
                return std::unexpected("the tray image cannot be kept in memory: " +
                                       std::string(g_strerror(errno)));
            }
            written += static_cast<std::size_t>(count);
        }
        return image;
    }
    IconImage(const IconImage &) = delete;
    IconImage &operator=(const IconImage &) = delete;
    ~IconImage() { ::close(m_fd); }

    // The path by which other processes of the user open the image.
    [[nodiscard]] const std::string &path() const { return m_path; }

  private:
    explicit IconImage(int fd)
        : m_fd(fd), m_path("/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(fd)) {}

    const int m_fd;
    const std::string m_path;
};

// The indicator that shows one icon, kept offered to the status area. Main thread.
//
// The indicator finds the status area by itself, yet it can miss one that is there already when
// it starts: it looks for the status area and asks for its session bus connection at the same
// time, and when the answer about the status area comes first (on a loaded machine, such as a
// desktop starting its session) it never registers with that status area. A status area may also
// turn a registration down. So while a status area is present and has not taken the icon, a fresh
// indicator offers the icon again, after a wait that doubles each time.
class OfferedIndicator {
  public:
    OfferedIndicator(std::string id, std::unique_ptr<IconImage> image, std::shared_ptr<Menu> menu,
                     std::string title, GDBusConnection *bus)
        : m_id(std::move(id)), m_image(std::move(image)), m_menu(std::move(menu)),
          m_title(std::move(title)) {
        offer();
        // Without a session bus there is no status area to watch; the icon is merely not seen.
        if (bus != nullptr) {
            m_watch =
                g_bus_watch_name_on_connection(bus, status_area_name, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                               on_appeared, on_vanished, this, nullptr);
        }
    }
    OfferedIndicator(const OfferedIndicator &) = delete;
    OfferedIndicator &operator=(const OfferedIndicator &) = delete;
    ~OfferedIndicator() {
        if (m_watch != 0) {
            g_bus_unwatch_name(m_watch);
        }
        stop_waiting();
        withdraw();
    }

    void set_title(std::string title) {
        m_title = std::move(title);
        app_indicator_set_title(m_indicator.get(), m_title.c_str());
    }

  private:
    static constexpr const char *status_area_name = "org.kde.StatusNotifierWatcher";
    static constexpr guint first_wait_ms = 3000;
    // Offers to one status area end here, some minutes after it appeared.
    static constexpr int most_offers = 6;

    void offer() {
        m_indicator.reset(app_indicator_new(m_id.c_str(), m_image->path().c_str(),
                                            APP_INDICATOR_CATEGORY_APPLICATION_STATUS));
        auto *indicator = m_indicator.get();
        m_taken_signal = SignalConnection::connect(indicator, "connection-changed", on_taken, this);
        app_indicator_set_title(indicator, m_title.c_str());
        app_indicator_set_menu(indicator, native_menu(*m_menu));
        app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
    }

    // Takes the item out of the status area before the indicator goes.
    void withdraw() {
        m_taken_signal.reset();
        app_indicator_set_status(m_indicator.get(), APP_INDICATOR_STATUS_PASSIVE);
    }

    // The indicator that missed the status area keeps the bus paths of the icon and its menu,
    // which the fresh one needs, and one that missed it by the race above also keeps a reference
    // to itself, so dropping it frees nothing: it is disposed instead. Its disposal frees the menu
    // it published without forgetting it, so a second one, when it is finalized, would free that
    // menu again; the disposed indicator is therefore kept, never finalized.
    void offer_again() {
        withdraw();
        auto *missed = m_indicator.release();
        g_object_run_dispose(G_OBJECT(missed));
        offer();
    }

    // Waits for the status area to take the icon whenever it is present and has not taken it.
    void follow() {
        if (!m_present || m_taken) {
            stop_waiting();
            m_offers = 0;
        } else if (m_wait == 0 && m_offers < most_offers) {
            m_wait = g_timeout_add(first_wait_ms << m_offers, on_waited, this);
        }
    }

    void stop_waiting() {
        if (m_wait != 0) {
            g_source_remove(m_wait);
            m_wait = 0;
        }
    }

    static void on_appeared(GDBusConnection * /*bus*/, const gchar * /*name*/,
                            const gchar * /*owner*/, gpointer data) {
        auto *self = static_cast<OfferedIndicator *>(data);
        self->m_present = true;
        self->follow();
    }

    static void on_vanished(GDBusConnection * /*bus*/, const gchar * /*name*/, gpointer data) {
        auto *self = static_cast<OfferedIndicator *>(data);
        self->m_present = false;
        self->follow();
    }

    static void on_taken(AppIndicator * /*indicator*/, gboolean taken, gpointer data) {
        auto *self = static_cast<OfferedIndicator *>(data);
        self->m_taken = taken != FALSE;
        self->follow();
    }

    static gboolean on_waited(gpointer data) {
        auto *self = static_cast<OfferedIndicator *>(data);
        self->m_wait = 0;
        ++self->m_offers;
        self->offer_again();
        self->follow();
        return G_SOURCE_REMOVE;
    }

    const std::string m_id;
    // Declared before the indicator: the image and the menu outlive the indicator that shows them.
    std::unique_ptr<IconImage> m_image;
    std::shared_ptr<Menu> m_menu;
    std::string m_title;
    ObjectPtr<AppIndicator> m_indicator;
    SignalConnection m_taken_signal;
    guint m_watch = 0;
    guint m_wait = 0;
    int m_offers = 0;
    bool m_present = false;
    bool m_taken = false;
};

class GtkTrayIcon final : public TrayIcon {
  public:
    explicit GtkTrayIcon(std::string id) : m_id(std::move(id)) {}
    GtkTrayIcon(const GtkTrayIcon &) = delete;
    GtkTrayIcon &operator=(const GtkTrayIcon &) = delete;
    ~GtkTrayIcon() override { release_on_main_thread(std::move(m_native)); }

    // Main thread.
    void build(std::unique_ptr<IconImage> image, const std::string &tooltip,
               std::shared_ptr<Menu> menu, GDBusConnection *bus) {
        m_native = std::make_unique<OfferedIndicator>(m_id, std::move(image), std::move(menu),
                                                      tooltip, bus);
    }

    [[nodiscard]] const std::string &id() const override { return m_id; }

    [[nodiscard]] std::expected<void, std::string> set_tooltip(std::string_view text) override {
        if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr) == FALSE) {
            return std::unexpected(std::string("tooltip is not valid UTF-8"));
        }
        return wait_on_main_thread([&]() -> std::expected<void, std::string> {
            m_native->set_title(std::string(text));
            return {};
        });
    }

  private:
    const std::string m_id;
    std::unique_ptr<OfferedIndicator> m_native;
};

class GtkTray final : public Tray {
  public:
    GtkTray() = default;
    GtkTray(const GtkTray &) = delete;
    GtkTray &operator=(const GtkTray &) = delete;

    [[nodiscard]] std::expected<std::shared_ptr<TrayIcon>, std::string>
    create(TrayIconOptions options) override {
        if (options.id.empty()) {
            return std::unexpected(std::string("a tray icon needs an identifier"));
        }
        if (!options.menu || native_menu(*options.menu) == nullptr) {
            return std::unexpected(std::string("a tray icon needs a menu of this host"));
        }
        if (g_utf8_validate(options.tooltip.data(), static_cast<gssize>(options.tooltip.size()),
                            nullptr) == FALSE) {
            return std::unexpected(std::string("tooltip is not valid UTF-8"));
        }
        if (auto readable = check_png(options.png); !readable) {
            return std::unexpected(std::move(readable.error()));
        }
        connect_session_bus();
        return wait_on_main_thread([&]() -> std::expected<std::shared_ptr<TrayIcon>, std::string> {
            std::scoped_lock guard{m_lock};
            if (m_icons.contains(options.id)) {
                return std::unexpected("a tray icon \"" + options.id + "\" exists already");
            }
            auto image = IconImage::create(options.png);
            if (!image) {
                return std::unexpected(std::move(image.error()));
            }
            auto icon = std::make_shared<GtkTrayIcon>(options.id);
            icon->build(std::move(*image), options.tooltip, options.menu, m_session_bus.get());
            m_icons.emplace(options.id, icon);
            return icon;
        });
    }

    [[nodiscard]] std::shared_ptr<TrayIcon> find(std::string_view id) const override {
        std::scoped_lock guard{m_lock};
        const auto found = m_icons.find(id);
        return found == m_icons.end() ? nullptr : found->second;
    }

  private:
    // The indicator connects to the session bus in the background and never registers with a
    // status area that appears before it is connected; a connection made first closes that gap.
    // It may take a while, so it is made by the caller, holding no lock, rather than by the main
    // thread. Without a session bus the icon is merely not seen.
    void connect_session_bus() {
        {
            std::scoped_lock guard{m_lock};
            if (m_session_bus) {
                return;
            }
        }
        ObjectPtr<GDBusConnection> bus{g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)};
        std::scoped_lock guard{m_lock};
        if (!m_session_bus) {
            m_session_bus = std::move(bus);
        }
    }

    mutable std::mutex m_lock;
    ObjectPtr<GDBusConnection> m_session_bus;
    std::map<std::string, std::shared_ptr<GtkTrayIcon>, std::less<>> m_icons;
};

} // namespace

std::unique_ptr<Tray> make_tray() { return std::make_unique<GtkTray>(); }

void flush_session_bus() {
    // The tray holds the connection, so this is the one it made, never a new one.
    const ObjectPtr<GDBusConnection> bus{g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)};
    if (!bus) {
        return;
    }
    // A context of its own: the application's sources must not run once its loop has ended.
    const std::unique_ptr<GMainContext, decltype(&g_main_context_unref)> context{
        g_main_context_new(), g_main_context_unref};
    g_main_context_push_thread_default(context.get());
    struct Wait {
        bool flushed = false;
        bool late = false;
    } wait;
    g_dbus_connection_flush(
        bus.get(), nullptr,
        [](GObject *source, GAsyncResult *result, gpointer data) {
            g_dbus_connection_flush_finish(G_DBUS_CONNECTION(source), result, nullptr);
            static_cast<Wait *>(data)->flushed = true;
        },
        &wait);
    const std::unique_ptr<GSource, decltype(&g_source_unref)> bound{g_timeout_source_new(1000),
                                                                    g_source_unref};
    g_source_set_callback(
        bound.get(),
        [](gpointer data) -> gboolean {
            static_cast<Wait *>(data)->late = true;
            return G_SOURCE_REMOVE;
        },
        &wait, nullptr);
    g_source_attach(bound.get(), context.get());
    while (!wait.flushed && !wait.late) {
        g_main_context_iteration(context.get(), TRUE);
    }
    g_source_destroy(bound.get());
    g_main_context_pop_thread_default(context.get());
}

} // namespace deskhost::gtk
