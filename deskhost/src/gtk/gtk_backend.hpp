#pragma once
// The GTK platform: the event loop, the web views' shared context, the windows by label, the task
// runtime (a small GLib thread pool), monitors and the pointer.

#include "deskhost/backend.hpp"
#include "gtk/gtk_handles.hpp"
#include "gtk/gtk_offline.hpp"
#include "gtk/gtk_web_window.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace deskhost::gtk {

class GtkBackend final : public Backend, public std::enable_shared_from_this<GtkBackend> {
    struct Token {
        explicit Token() = default;
    };

  public:
    // Main thread.
    [[nodiscard]] static std::expected<std::shared_ptr<GtkBackend>, std::string>
    create(const Context &context);

    GtkBackend(Token, std::string scheme, std::string display_name);
    GtkBackend(const GtkBackend &) = delete;
    GtkBackend &operator=(const GtkBackend &) = delete;
    ~GtkBackend() override;

    [[nodiscard]] std::expected<std::shared_ptr<WindowBackend>, std::string>
    create_window(const WindowConfig &config, WindowCallbacks callbacks) override;
    [[nodiscard]] int run(std::function<void()> on_ready) override;
    void exit(int status) override;
    bool post(std::function<void()> work) override;
    bool post_and_wait(std::function<void()> work) override;
    void spawn(std::function<void()> task) override;
    [[nodiscard]] std::expected<std::vector<Monitor>, std::string> monitors() override;
    // Off the main thread from an X connection of the calling thread's own, without waiting.
    [[nodiscard]] std::expected<PhysicalPoint, std::string> cursor_position() override;
    [[nodiscard]] std::expected<std::filesystem::path, std::string>
    app_local_data_dir(std::string_view identifier) override;

    [[nodiscard]] std::shared_ptr<Menus> create_menus(MenuEventHandler on_event) override;
    [[nodiscard]] std::shared_ptr<Tray> create_tray() override;
    [[nodiscard]] std::expected<std::shared_ptr<GlobalShortcuts>, std::string>
    install_shortcuts(ShortcutHandler on_event) override;

    // Pops a menu up at the pointer over the window with this label. Main thread.
    [[nodiscard]] std::expected<void, std::string> popup_menu(GtkMenu *menu,
                                                              std::string_view label);

  private:
    struct PoolFree {
        void operator()(GThreadPool *pool) const;
    };

    static void run_task(gpointer task, gpointer);

    const std::string m_scheme;
    // The display GDK opened, for connections of other threads to the same server.
    const std::string m_display_name;
    ObjectPtr<WebKitWebContext> m_web_context;
    ContentFilterPtr m_network_filter;
    std::unique_ptr<GThreadPool, PoolFree> m_pool;
    // Whether a tray may hold a session bus connection with answers still to write at the end.
    std::atomic<bool> m_tray_made = false;

    // Main thread only.
    std::map<std::string, std::shared_ptr<GtkWebWindow>, std::less<>> m_windows;
    int m_exit_status = 0;
    bool m_quitting = false;
};

} // namespace deskhost::gtk
