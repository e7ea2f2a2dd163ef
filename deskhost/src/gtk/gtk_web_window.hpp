#pragma once
// A GTK window holding one WebKit web view: the window settings of the configuration, the page from
// the embedded assets with the bridge's start-up script, page requests, events to the page, moves
// reported in physical pixels and a native drag started from the page. The web view shows pages of
// the embedded assets only, and shows its page again when its web process dies.

#include "deskhost/backend.hpp"
#include "gtk/gtk_handles.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace deskhost::gtk {

// A place on the screen in GTK's units: physical pixels divided by the window's scale factor.
struct ScreenPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const ScreenPoint &, const ScreenPoint &) = default;
};

// The size limits a window gives the window manager.
struct SizeHints {
    GdkGeometry geometry{};
    GdkWindowHints flags{};
};

struct WebViewSetup {
    WebKitWebContext *context = nullptr;
    std::string scheme;
    // Blocks every load from the network.
    WebKitUserContentFilter *network_filter = nullptr;
};

class GtkWebWindow final : public WindowBackend, public std::enable_shared_from_this<GtkWebWindow> {
    struct Token {
        explicit Token() = default;
    };

  public:
    // Builds the window and starts loading its page. `on_gone` runs on the main thread once the
    // native window is destroyed. Main thread.
    [[nodiscard]] static std::expected<std::shared_ptr<GtkWebWindow>, std::string>
    create(const WindowConfig &config, WindowCallbacks callbacks, const WebViewSetup &setup,
           std::function<void()> on_gone);

    GtkWebWindow(Token, const WindowConfig &config, WindowCallbacks callbacks, std::string scheme,
                 std::function<void()> on_gone);
    GtkWebWindow(const GtkWebWindow &) = delete;
    GtkWebWindow &operator=(const GtkWebWindow &) = delete;
    ~GtkWebWindow() override;

    // Any thread.
    [[nodiscard]] std::expected<void, std::string> show() override;
    [[nodiscard]] std::expected<void, std::string> hide() override;
    [[nodiscard]] std::expected<void, std::string> set_focus() override;
    [[nodiscard]] std::expected<void, std::string> close() override;
    [[nodiscard]] std::expected<void, std::string> set_title(std::string_view title) override;
    [[nodiscard]] std::expected<void, std::string> center() override;
    [[nodiscard]] std::expected<void, std::string> set_position(PhysicalPosition position) override;
    [[nodiscard]] std::expected<void, std::string> set_size(LogicalSize size) override;
    [[nodiscard]] std::expected<bool, std::string> is_visible() override;
    [[nodiscard]] std::expected<PhysicalPosition, std::string> outer_position() override;
    [[nodiscard]] std::expected<void, std::string> deliver_event(std::string_view event,
                                                                 const JsonText &payload) override;
    [[nodiscard]] std::expected<void, std::string> start_dragging() override;

    // Pops a menu up at the pointer, from the page's last button press. Main thread.
    [[nodiscard]] std::expected<void, std::string> popup_menu(GtkMenu *menu);
    // Destroys the native window. Main thread.
    void destroy();

  private:
    void build(const WindowConfig &config, const WebViewSetup &setup);
    void connect_signals();
    [[nodiscard]] int scale() const;
    // Gives the window manager the size limits and, once the window has a place, that place as
    // the user's: a window manager then neither places the window itself nor pulls a window
    // partly off the screen back onto it.
    void apply_hints();
    void move_to(int x, int y);
    [[nodiscard]] bool minimized() const;
    // Shows the window; a hidden one at its place, in its normal state.
    void show_at_place();
    // Where the window's frame is now, in GTK's units.
    [[nodiscard]] std::optional<ScreenPoint> frame_origin() const;
    // Reads where the window is, once it can be seen, and reports it when it moved.
    void note_position();
    void center_now();
    void release_page_button();

    // Runs `work` on the main thread while the window lives and returns its result.
    template <class Work> auto while_alive(Work work) -> std::invoke_result_t<Work &>;

    static gboolean on_page_message(WebKitUserContentManager *manager, JSCValue *value,
                                    WebKitScriptMessageReply *reply, gpointer self);
    static gboolean on_decide_policy(WebKitWebView *view, WebKitPolicyDecision *decision,
                                     WebKitPolicyDecisionType type, gpointer self);
    static void on_web_process_terminated(WebKitWebView *view,
                                          WebKitWebProcessTerminationReason reason, gpointer self);
    static gboolean on_button_press(GtkWidget *widget, GdkEventButton *event, gpointer self);
    static gboolean on_button_release(GtkWidget *widget, GdkEventButton *event, gpointer self);
    static gboolean on_configure(GtkWidget *widget, GdkEventConfigure *event, gpointer self);
    static gboolean on_map(GtkWidget *widget, GdkEvent *event, gpointer self);
    static gboolean on_unmap(GtkWidget *widget, GdkEvent *event, gpointer self);
    static gboolean on_property_notify(GtkWidget *widget, GdkEventProperty *event, gpointer self);
    static void on_destroy(GtkWidget *widget, gpointer self);

    const std::string m_label;
    const WindowCallbacks m_callbacks;
    const std::string m_scheme;
    // The page the window was made to show.
    const std::string m_address;
    const bool m_resizable;
    const std::function<void()> m_on_gone;
    std::atomic<bool> m_destroyed = false;
    // Events sent and not yet handed to the page: one script, in the order they were sent. The
    // first event of a batch posts the hand-over of the whole batch, so a burst of events costs
    // the main thread and the web process one evaluation, not one each.
    std::mutex m_events_lock;
    std::string m_pending_events;

    // Main thread only.
    ObjectPtr<GtkWidget> m_window;
    GtkWidget *m_view = nullptr;
    ObjectPtr<WebKitUserContentManager> m_content;
    std::vector<SignalConnection> m_signals;
    EventPtr m_last_press;
    bool m_button_held = false;
    SizeHints m_size_hints;
    // Where the window belongs, in GTK's units: where the program last put it or where it was
    // last seen to move. A window shown again goes back there.
    std::optional<ScreenPoint> m_place;
    // Where the program last put the window, in GTK's units.
    std::optional<ScreenPoint> m_put_at;
    std::optional<PhysicalPosition> m_reported_position;
    // Whether GTK has handled the window's map since it was last unmapped.
    bool m_mapped = false;
    // A minimized window to show once the window manager has let go of it.
    bool m_show_when_withdrawn = false;
};

} // namespace deskhost::gtk
