#include "gtk_tray.hpp"

#include "gtk_handles.hpp"
#include "gtk_menu.hpp"

#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <filesystem>
#include <fstream>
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

// A private folder for the icon files, removed with everything in it.
class IconFolder {
  public:
    [[nodiscard]] static std::expected<std::unique_ptr<IconFolder>, std::string> create() {
        const std::filesystem::path base = g_get_user_runtime_dir();
        std::string pattern = (base / "deskhost-tray-XXXXXX").string();
        if (g_mkdtemp_full(pattern.data(), 0700) == nullptr) {
            return std::unexpected("the folder for tray images cannot be made in " + base.string());
        }
        return std::unique_ptr<IconFolder>(new IconFolder(pattern));
    }
    IconFolder(const IconFolder &) = delete;
    IconFolder &operator=(const IconFolder &) = delete;
    ~IconFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    [[nodiscard]] const std::filesystem::path &path() const { return m_path; }

    // Writes the image under a name of its own; the name without ".png" is what the indicator is
    // given, with this folder as its theme path.
    [[nodiscard]] std::expected<std::string, std::string>
    write(const std::vector<std::uint8_t> &png) {
        const auto name = "icon-" + std::to_string(++m_written);
        const auto file = m_path / (name + ".png");
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(png.data()),
                  static_cast<std::streamsize>(png.size()));
        out.close();
        if (!out) {
            return std::unexpected("the tray image cannot be written to " + file.string());
        }
        return name;
    }

  private:
    explicit IconFolder(std::filesystem::path path) : m_path(std::move(path)) {}

    std::filesystem::path m_path;
    unsigned int m_written = 0;
};

class GtkTrayIcon final : public TrayIcon {
  public:
    explicit GtkTrayIcon(std::string id) : m_id(std::move(id)) {}
    GtkTrayIcon(const GtkTrayIcon &) = delete;
    GtkTrayIcon &operator=(const GtkTrayIcon &) = delete;
    ~GtkTrayIcon() override { release_on_main_thread(std::move(m_native)); }

    // Main thread.
    void build(const std::filesystem::path &folder, const std::string &icon_name,
               const std::string &tooltip, std::shared_ptr<Menu> menu) {
        m_native = std::make_unique<Native>(
            std::move(menu), ObjectPtr<AppIndicator>{app_indicator_new_with_path(
                                 m_id.c_str(), icon_name.c_str(),
                                 APP_INDICATOR_CATEGORY_APPLICATION_STATUS, folder.c_str())});
        auto *indicator = m_native->indicator.get();
        app_indicator_set_title(indicator, tooltip.c_str());
        app_indicator_set_menu(indicator, native_menu(*m_native->menu));
        app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
    }

    [[nodiscard]] const std::string &id() const override { return m_id; }

    [[nodiscard]] std::expected<void, std::string> set_tooltip(std::string_view text) override {
        if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr) == FALSE) {
            return std::unexpected(std::string("tooltip is not valid UTF-8"));
        }
        return wait_on_main_thread([&]() -> std::expected<void, std::string> {
            app_indicator_set_title(m_native->indicator.get(), std::string(text).c_str());
            return {};
        });
    }

  private:
    struct Native {
        Native(std::shared_ptr<Menu> shown, ObjectPtr<AppIndicator> made)
            : menu(std::move(shown)), indicator(std::move(made)) {}
        Native(const Native &) = delete;
        Native &operator=(const Native &) = delete;
        // Withdraws the item from the status area before the indicator goes.
        ~Native() { app_indicator_set_status(indicator.get(), APP_INDICATOR_STATUS_PASSIVE); }
        // Declared first: the menu outlives the indicator that shows it.
        std::shared_ptr<Menu> menu;
        ObjectPtr<AppIndicator> indicator;
    };

    const std::string m_id;
    std::unique_ptr<Native> m_native;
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
            if (!m_folder) {
                auto folder = IconFolder::create();
                if (!folder) {
                    return std::unexpected(std::move(folder.error()));
                }
                m_folder = std::move(*folder);
            }
            auto icon_name = m_folder->write(options.png);
            if (!icon_name) {
                return std::unexpected(std::move(icon_name.error()));
            }
            auto icon = std::make_shared<GtkTrayIcon>(options.id);
            icon->build(m_folder->path(), *icon_name, options.tooltip, options.menu);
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
    // Declared before the icons, so it is removed once they are gone.
    std::unique_ptr<IconFolder> m_folder;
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
