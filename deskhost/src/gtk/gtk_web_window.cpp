#include "gtk/gtk_web_window.hpp"

#include "bridge/startup_script.hpp"
#include "gtk/gtk_main_thread.hpp"
#include "gtk/gtk_offline.hpp"
#include "gtk/gtk_scheme.hpp"

#include <gdk/gdkx.h>

#include <cmath>
#include <iostream>
#include <utility>

namespace deskhost::gtk {
namespace {

// A C string ends at its first NUL byte, and an error text may name what a page sent (a command,
// a key) with NUL bytes in it: each goes to the page as JSON's escape of it (a backslash, "u" and
// four zeros) instead, so the text arrives whole.
std::string without_nul(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\0') {
            out += "\\u0000";
        } else {
            out += c;
        }
    }
    return out;
}

// The page's pending promise for one request. Answered, and let go of, on the main thread only.
class PendingReply {
  public:
    PendingReply(WebKitScriptMessageReply *reply, JSCContext *context)
        : m_reply(webkit_script_message_reply_ref(reply)), m_context(add_ref(context)) {}
    PendingReply(const PendingReply &) = delete;
    PendingReply &operator=(const PendingReply &) = delete;
    ~PendingReply() { webkit_script_message_reply_unref(m_reply); }

    void answer(const std::expected<JsonText, std::string> &result) {
        if (!result) {
            webkit_script_message_reply_return_error_message(m_reply,
                                                             without_nul(result.error()).c_str());
            return;
        }
        // The reply goes as its text, which the start-up script parses: a value handed over
        // instead reaches the page with its object members reordered. A JSON text holds no NUL
        // byte.
        ObjectPtr<JSCValue> value{jsc_value_new_string(m_context.get(), result->text().c_str())};
        webkit_script_message_reply_return_value(m_reply, value.get());
    }

  private:
    WebKitScriptMessageReply *m_reply;
    ObjectPtr<JSCContext> m_context;
};

// A pending reply shared by whoever may still answer it; the last holder may be on any thread.
struct HeldReply {
    explicit HeldReply(std::unique_ptr<PendingReply> held) : reply(std::move(held)) {}
    HeldReply(const HeldReply &) = delete;
    HeldReply &operator=(const HeldReply &) = delete;
    ~HeldReply() { release_on_main_thread(std::move(reply)); }
    std::unique_ptr<PendingReply> reply;
};

std::function<void(std::expected<JsonText, std::string>)>
reply_on_main_thread(std::unique_ptr<PendingReply> pending) {
    return [held = std::make_shared<HeldReply>(std::move(pending))](
               std::expected<JsonText, std::string> result) {
        if (on_main_thread()) {
            held->reply->answer(result);
        } else {
            post([held, result = std::move(result)] { held->reply->answer(result); });
        }
    };
}

// A window the user may not resize keeps its size through equal minimum and maximum size hints
// rather than GTK's own non-resizable mode, which sizes the window by its content's natural size:
// for a web view that is the size it already has, so the program could never shrink it.
SizeHints fixed_size(int width, int height) {
    SizeHints hints;
    hints.geometry.min_width = hints.geometry.max_width = width;
    hints.geometry.min_height = hints.geometry.max_height = height;
    hints.flags = static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE);
    return hints;
}

SizeHints size_limits(const WindowConfig &config, int width, int height) {
    if (!config.resizable) {
        return fixed_size(width, height);
    }
    SizeHints hints;
    int flags = 0;
    if (config.min_width || config.min_height) {
        hints.geometry.min_width = static_cast<int>(config.min_width.value_or(0.0));
        hints.geometry.min_height = static_cast<int>(config.min_height.value_or(0.0));
        flags |= GDK_HINT_MIN_SIZE;
    }
    if (config.max_width || config.max_height) {
        hints.geometry.max_width = static_cast<int>(config.max_width.value_or(G_MAXINT));
        hints.geometry.max_height = static_cast<int>(config.max_height.value_or(G_MAXINT));
        flags |= GDK_HINT_MAX_SIZE;
    }
    hints.flags = static_cast<GdkWindowHints>(flags);
    return hints;
}

// A press of the secondary button where the pointer is now over `surface`: GTK opens a menu at
// the pointer only from a trigger event, and a menu asked for from the keyboard or by a page
// command has none. The server's current time keeps the menu's pointer grab valid.
EventPtr press_at_pointer(GdkWindow *surface) {
    GdkSeat *seat = gdk_display_get_default_seat(gdk_window_get_display(surface));
    GdkDevice *pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer == nullptr) {
        return nullptr;
    }
    double x = 0.0;
    double y = 0.0;
    GdkModifierType state{};
    gdk_window_get_device_position_double(surface, pointer, &x, &y, &state);
    int root_x = 0;
    int root_y = 0;
    gdk_window_get_root_coords(surface, static_cast<int>(x), static_cast<int>(y), &root_x, &root_y);
    EventPtr event{gdk_event_new(GDK_BUTTON_PRESS)};
    auto &press = event->button;
    press.window = GDK_WINDOW(g_object_ref(surface));
    press.send_event = TRUE;
    press.time = GDK_CURRENT_TIME;
    press.x = x;
    press.y = y;
    press.x_root = root_x;
    press.y_root = root_y;
    press.state = state;
    press.button = GDK_BUTTON_SECONDARY;
    gdk_event_set_device(event.get(), pointer);
    return event;
}

// Whether the window and every window around it, the window manager's frame included, are
// mapped: a window manager maps its frame only once it has placed it.
bool viewable(GdkWindow *native) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(GDK_WINDOW_XDISPLAY(native), GDK_WINDOW_XID(native), &attributes) !=
               0 &&
           attributes.map_state == IsViewable;
}

} // namespace

GtkWebWindow::GtkWebWindow(Token, const WindowConfig &config, WindowCallbacks callbacks,
                           std::string scheme, std::function<void()> on_gone)
    : m_label(config.label), m_callbacks(std::move(callbacks)), m_scheme(std::move(scheme)),
      m_address(page_address(m_scheme, config.url)), m_resizable(config.resizable),
      m_on_gone(std::move(on_gone)) {}

GtkWebWindow::~GtkWebWindow() = default;

std::expected<std::shared_ptr<GtkWebWindow>, std::string>
GtkWebWindow::create(const WindowConfig &config, WindowCallbacks callbacks,
                     const WebViewSetup &setup, std::function<void()> on_gone) {
    auto window = std::make_shared<GtkWebWindow>(Token{}, config, std::move(callbacks),
                                                 setup.scheme, std::move(on_gone));
    window->build(config, setup);
    if (window->m_view == nullptr) {
        return std::unexpected("unable to create the web view of window `" + config.label + "`");
    }
    return window;
}

void GtkWebWindow::build(const WindowConfig &config, const WebViewSetup &setup) {
    m_window = add_ref(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    auto *window = GTK_WINDOW(m_window.get());
    gtk_window_set_title(window, config.title.c_str());
    // The window manager's changes of the window's state arrive as property changes.
    gtk_widget_add_events(m_window.get(), GDK_PROPERTY_CHANGE_MASK);
    if (config.transparent) {
        // Without an RGBA visual (no compositor) the window stays opaque; the page still shows.
        if (GdkVisual *visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(m_window.get()))) {
            gtk_widget_set_visual(m_window.get(), visual);
        }
        gtk_widget_set_app_paintable(m_window.get(), TRUE);
    }
    gtk_window_set_decorated(window, config.decorations);
    gtk_window_set_deletable(window, config.closable);
    gtk_window_set_keep_above(window, config.always_on_top);
    gtk_window_set_keep_below(window, config.always_on_bottom);
    gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
    gtk_window_set_skip_pager_hint(window, config.skip_taskbar);
    gtk_window_set_accept_focus(window, config.focusable);
    gtk_window_set_focus_on_map(window, config.focus);
    const int width = static_cast<int>(std::lround(config.width));
    const int height = static_cast<int>(std::lround(config.height));
    gtk_window_set_default_size(window, width, height);
    m_size_hints = size_limits(config, width, height);
    apply_hints();
    if (config.x && config.y) {
        move_to(static_cast<int>(*config.x), static_cast<int>(*config.y));
    }

    m_content = ObjectPtr<WebKitUserContentManager>{webkit_user_content_manager_new()};
    const std::string script{bridge::startup_script};
    // The bridge goes into the embedded pages only.
    const std::string local_pages = local_address_pattern(m_scheme);
    const char *const allowed[] = {local_pages.c_str(), nullptr};
    WebKitUserScript *startup =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr);
    webkit_user_content_manager_add_script(m_content.get(), startup);
    webkit_user_script_unref(startup);
    const std::string handler{bridge::message_handler_name};
    webkit_user_content_manager_register_script_message_handler_with_reply(
        m_content.get(), handler.c_str(), nullptr);
    webkit_user_content_manager_add_filter(m_content.get(), setup.network_filter);

    const ObjectPtr<WebKitSettings> settings{webkit_settings_new()};
    keep_offline(settings.get());
    if (config.user_agent) {
        webkit_settings_set_user_agent(settings.get(), config.user_agent->c_str());
    }
    m_view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", setup.context,
                                     "user-content-manager", m_content.get(), "settings",
                                     settings.get(), nullptr));
    if (m_view == nullptr) {
        return;
    }
    if (config.transparent || config.background_color) {
        const auto colour = config.transparent ? Rgba{0, 0, 0, 0} : *config.background_color;
        const GdkRGBA background{colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0,
                                 colour.alpha / 255.0};
        webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(m_view), &background);
    }
    gtk_container_add(GTK_CONTAINER(m_window.get()), m_view);
    gtk_widget_show(m_view);
    connect_signals();

    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(m_view), m_address.c_str());

    if (config.center) {
        center_now();
    }
    if (config.maximized) {
        gtk_window_maximize(window);
    }
    if (config.fullscreen) {
        gtk_window_fullscreen(window);
    }
    if (config.visible_on_all_workspaces) {
        gtk_window_stick(window);
    }
    if (config.visible) {
        gtk_widget_show(m_window.get());
    }
}

void GtkWebWindow::connect_signals() {
    const std::string message_signal =
        "script-message-with-reply-received::" + std::string{bridge::message_handler_name};
    m_signals.push_back(
        SignalConnection::connect(m_content.get(), message_signal.c_str(), on_page_message, this));
    m_signals.push_back(SignalConnection::connect(m_view, "decide-policy", on_decide_policy, this));
    m_signals.push_back(SignalConnection::connect(m_view, "web-process-terminated",
                                                  on_web_process_terminated, this));
    m_signals.push_back(
        SignalConnection::connect(m_view, "button-press-event", on_button_press, this));
    m_signals.push_back(
        SignalConnection::connect(m_view, "button-release-event", on_button_release, this));
    m_signals.push_back(
        SignalConnection::connect(m_window.get(), "configure-event", on_configure, this));
    m_signals.push_back(SignalConnection::connect(m_window.get(), "map-event", on_map, this));
    m_signals.push_back(SignalConnection::connect(m_window.get(), "unmap-event", on_unmap, this));
    m_signals.push_back(SignalConnection::connect(m_window.get(), "property-notify-event",
                                                  on_property_notify, this));
    m_signals.push_back(SignalConnection::connect(m_window.get(), "destroy", on_destroy, this));
}

template <class Work> auto GtkWebWindow::while_alive(Work work) -> std::invoke_result_t<Work &> {
    std::invoke_result_t<Work &> result = std::unexpected(std::string{"the application has ended"});
    post_and_wait([&] {
        if (m_destroyed) {
            result = std::unexpected("the window `" + m_label + "` is closed");
        } else {
            result = work();
        }
    });
    return result;
}

int GtkWebWindow::scale() const { return gtk_widget_get_scale_factor(m_window.get()); }

void GtkWebWindow::apply_hints() {
    auto flags = m_size_hints.flags;
    if (m_place) {
        flags = static_cast<GdkWindowHints>(flags | GDK_HINT_USER_POS);
    }
    gtk_window_set_geometry_hints(GTK_WINDOW(m_window.get()), nullptr, &m_size_hints.geometry,
                                  flags);
}

void GtkWebWindow::move_to(int x, int y) {
    const bool first_place = !m_place;
    gtk_window_move(GTK_WINDOW(m_window.get()), x, y);
    m_place = ScreenPoint{x, y};
    m_put_at = m_place;
    if (first_place) {
        apply_hints();
    }
}

bool GtkWebWindow::minimized() const {
    GdkWindow *native = gtk_widget_get_window(m_window.get());
    return native != nullptr && (gdk_window_get_state(native) & GDK_WINDOW_STATE_ICONIFIED) != 0;
}

void GtkWebWindow::show_at_place() {
    auto *window = GTK_WINDOW(m_window.get());
    // Only a window's first appearance takes the keyboard focus, when its configuration says so.
    // Shown again later, it leaves the focus with the window the user is typing in; a window
    // that wants the focus then asks for it (set_focus).
    if (gtk_widget_get_realized(m_window.get()) != FALSE) {
        gtk_window_set_focus_on_map(window, FALSE);
    }
    // A window mapped again is placed anew, by GTK from its last request and by the window
    // manager by its own rules, unless it asks for its place; and it would come back minimized
    // if it was minimized when it went.
    if (gtk_widget_get_visible(m_window.get()) == FALSE) {
        gtk_window_deiconify(window);
        if (m_place) {
            gtk_window_move(window, m_place->x, m_place->y);
        }
    }
    gtk_widget_show(m_window.get());
}

std::expected<void, std::string> GtkWebWindow::show() {
    return while_alive([this]() -> std::expected<void, std::string> {
        if (m_show_when_withdrawn) {
            return {};
        }
        // Asking the window manager to restore a minimized window would also give it the
        // focus, so it is withdrawn and mapped anew instead. Mapping it again before the window
        // manager has let go of it would lose its states (kept above, off the task bar) to the
        // window manager's clean-up: it is shown once the window manager has marked it
        // withdrawn.
        if (gtk_widget_get_visible(m_window.get()) != FALSE && minimized()) {
            m_show_when_withdrawn = true;
            gtk_widget_hide(m_window.get());
            return {};
        }
        show_at_place();
        return {};
    });
}

std::expected<void, std::string> GtkWebWindow::hide() {
    return while_alive([this]() -> std::expected<void, std::string> {
        m_show_when_withdrawn = false;
        gtk_widget_hide(m_window.get());
        return {};
    });
}

std::expected<void, std::string> GtkWebWindow::set_focus() {
    return while_alive([this]() -> std::expected<void, std::string> {
        gtk_window_present(GTK_WINDOW(m_window.get()));
        return {};
    });
}

std::expected<void, std::string> GtkWebWindow::close() {
    return while_alive([this]() -> std::expected<void, std::string> {
        // GTK ignores a close request for a window that was never shown; such a window has
        // nothing on screen to ask about and goes at once.
        if (gtk_widget_get_realized(m_window.get()) == FALSE) {
            gtk_widget_destroy(m_window.get());
        } else {
            gtk_window_close(GTK_WINDOW(m_window.get()));
        }
        return {};
    });
}

std::expected<void, std::string> GtkWebWindow::set_title(std::string_view title) {
    return while_alive([&]() -> std::expected<void, std::string> {
        gtk_window_set_title(GTK_WINDOW(m_window.get()), std::string{title}.c_str());
        return {};
    });
}

void GtkWebWindow::center_now() {
    GdkDisplay *display = gtk_widget_get_display(m_window.get());
    GdkWindow *native = gtk_widget_get_window(m_window.get());
    GdkMonitor *monitor = native != nullptr ? gdk_display_get_monitor_at_window(display, native)
                                            : gdk_display_get_primary_monitor(display);
    if (monitor == nullptr) {
        monitor = gdk_display_get_monitor(display, 0);
    }
    if (monitor == nullptr) {
        return;
    }
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    int width = 0;
    int height = 0;
    gtk_window_get_size(GTK_WINDOW(m_window.get()), &width, &height);
    move_to(area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
}

std::expected<void, std::string> GtkWebWindow::center() {
    return while_alive([this]() -> std::expected<void, std::string> {
        if (gdk_display_get_n_monitors(gtk_widget_get_display(m_window.get())) == 0) {
            return std::unexpected(std::string{"no monitor to centre the window on"});
        }
        center_now();
        return {};
    });
}

std::expected<void, std::string> GtkWebWindow::set_position(PhysicalPosition position) {
    return while_alive([&]() -> std::expected<void, std::string> {
        const int factor = scale();
        move_to(position.x / factor, position.y / factor);
        return {};
    });
}

std::expected<void, std::string> GtkWebWindow::set_size(LogicalSize size) {
    return while_alive([&]() -> std::expected<void, std::string> {
        const int width = static_cast<int>(std::lround(size.width));
        const int height = static_cast<int>(std::lround(size.height));
        if (!m_resizable) {
            m_size_hints = fixed_size(width, height);
            apply_hints();
        }
        gtk_window_resize(GTK_WINDOW(m_window.get()), width, height);
        return {};
    });
}

std::expected<bool, std::string> GtkWebWindow::is_visible() {
    return while_alive([this]() -> std::expected<bool, std::string> {
        return m_show_when_withdrawn ||
               (gtk_widget_get_visible(m_window.get()) != FALSE && !minimized());
    });
}

std::expected<PhysicalPosition, std::string> GtkWebWindow::outer_position() {
    return while_alive([this]() -> std::expected<PhysicalPosition, std::string> {
        int x = 0;
        int y = 0;
        gtk_window_get_position(GTK_WINDOW(m_window.get()), &x, &y);
        return PhysicalPosition{x * scale(), y * scale()};
    });
}

std::expected<void, std::string> GtkWebWindow::deliver_event(std::string_view event,
                                                             const JsonText &payload) {
    if (m_destroyed) {
        return std::unexpected("the window `" + m_label + "` is closed");
    }
    // The payload's text goes into the script as it stands: JSON is valid script, and an object
    // written there keeps its members in the text's order.
    const auto object = std::string{bridge::page_bridge_object};
    const auto script = "window." + object + "&&window." + object + ".__deliver(" +
                        JsonText::of(nlohmann::json(event)).text() + "," + payload.text() + ");";
    // Events go out in the order they were sent, without waiting for the main thread.
    bool first_of_batch = false;
    {
        std::scoped_lock guard{m_events_lock};
        first_of_batch = m_pending_events.empty();
        m_pending_events += script;
    }
    if (first_of_batch && !post([self = weak_from_this()] {
            auto window = self.lock();
            if (!window) {
                return;
            }
            std::string batch;
            {
                std::scoped_lock guard{window->m_events_lock};
                batch.swap(window->m_pending_events);
            }
            if (!window->m_destroyed) {
                webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(window->m_view), batch.c_str(),
                                                    -1, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr);
            }
        })) {
        // The main loop has ended: nothing will hand this batch over.
        std::scoped_lock guard{m_events_lock};
        m_pending_events.clear();
        return std::unexpected(std::string{"the application has ended"});
    }
    return {};
}

void GtkWebWindow::release_page_button() {
    // The window manager (or GTK's own move loop) takes the real release; without this one the page
    // would never see its button come up and could not start the next drag.
    EventPtr release{gdk_event_copy(m_last_press.get())};
    release->type = GDK_BUTTON_RELEASE;
    release->button.send_event = TRUE;
    release->button.state |= GDK_BUTTON1_MASK;
    gtk_widget_event(m_view, release.get());
    m_button_held = false;
}

std::expected<void, std::string> GtkWebWindow::start_dragging() {
    return while_alive([this]() -> std::expected<void, std::string> {
        if (!m_last_press || !m_button_held) {
            return std::unexpected(std::string{"no mouse button is held on the window"});
        }
        const auto &press = m_last_press->button;
        gtk_window_begin_move_drag(GTK_WINDOW(m_window.get()), 1,
                                   static_cast<int>(std::lround(press.x_root)),
                                   static_cast<int>(std::lround(press.y_root)), press.time);
        release_page_button();
        return {};
    });
}

std::expected<void, std::string> GtkWebWindow::popup_menu(GtkMenu *menu) {
    if (m_destroyed) {
        return std::unexpected("the window `" + m_label + "` is closed");
    }
    EventPtr trigger;
    if (!m_last_press) {
        GdkWindow *surface = gtk_widget_get_window(m_view);
        trigger = surface != nullptr ? press_at_pointer(surface) : nullptr;
        if (!trigger) {
            return std::unexpected("the window `" + m_label + "` is not on screen");
        }
    }
    gtk_menu_popup_at_pointer(menu, m_last_press ? m_last_press.get() : trigger.get());
    if (!gtk_widget_get_visible(GTK_WIDGET(menu))) {
        return std::unexpected(std::string{"the menu could not be shown"});
    }
    return {};
}

void GtkWebWindow::destroy() {
    if (!m_destroyed) {
        gtk_widget_destroy(m_window.get());
    }
}

gboolean GtkWebWindow::on_page_message(WebKitUserContentManager *, JSCValue *value,
                                       WebKitScriptMessageReply *reply, gpointer self) {
    auto *window = static_cast<GtkWebWindow *>(self);
    // The start-up script posts each request as its JSON text, which is read here as the page
    // wrote it, whole: a NUL byte in it does not end it here; anything else is no request.
    std::string text;
    if (jsc_value_is_string(value)) {
        if (const BytesPtr bytes{jsc_value_to_string_as_bytes(value)}) {
            gsize size = 0;
            const auto *data = static_cast<const char *>(g_bytes_get_data(bytes.get(), &size));
            text.assign(data != nullptr ? data : "", data != nullptr ? size : 0);
        }
    }
    // Asked for each message: the page that sends it is the one the view shows now.
    const char *uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(window->m_view));
    auto pending = std::make_unique<PendingReply>(reply, jsc_value_get_context(value));
    window->m_callbacks.on_message(PageMessage{
        .json = std::move(text),
        .local_page = uri != nullptr && is_local_address(window->m_scheme, uri),
        .reply = reply_on_main_thread(std::move(pending)),
    });
    return TRUE;
}

gboolean GtkWebWindow::on_decide_policy(WebKitWebView *, WebKitPolicyDecision *decision,
                                        WebKitPolicyDecisionType type, gpointer self) {
    // A window shows the page it was made to show and nothing else: a page setting its location
    // or following a link elsewhere, or a link dropped on the window, must not take the window
    // and its bridge to another page. Nor may another address of the embedded assets replace
    // the page: one that names no asset, or an asset that is no page, would leave the window
    // empty for good. New windows are never opened.
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
        WebKitNavigationAction *action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char *uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        const auto &window = *static_cast<GtkWebWindow *>(self);
        if (uri != nullptr && is_local_address(window.m_scheme, uri) &&
            is_same_document(window.m_address, uri)) {
            webkit_policy_decision_use(decision);
        } else {
            webkit_policy_decision_ignore(decision);
        }
        return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
        webkit_policy_decision_ignore(decision);
        return TRUE;
    default:
        return FALSE;
    }
}

void GtkWebWindow::on_web_process_terminated(WebKitWebView *view,
                                             WebKitWebProcessTerminationReason reason,
                                             gpointer self) {
    const auto &window = *static_cast<GtkWebWindow *>(self);
    const char *how = reason == WEBKIT_WEB_PROCESS_CRASHED                 ? "crashed"
                      : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "ran out of memory"
                                                                           : "ended";
    std::cerr << "deskhost: the web process of window `" << window.m_label << "` " << how
              << "; loading its page again" << std::endl;
    // Told before the load, so the handlers know of it before the new page can send anything.
    window.m_callbacks.on_event(WebProcessEnded{});
    // A new web process starts with the load of the window's own page: the address the view names
    // now is the one the page last gave itself, which may name no page or another view.
    webkit_web_view_load_uri(view, window.m_address.c_str());
}

gboolean GtkWebWindow::on_button_press(GtkWidget *, GdkEventButton *event, gpointer self) {
    auto *window = static_cast<GtkWebWindow *>(self);
    window->m_last_press.reset(gdk_event_copy(reinterpret_cast<GdkEvent *>(event)));
    if (event->button == 1) {
        window->m_button_held = true;
    }
    return FALSE;
}

gboolean GtkWebWindow::on_button_release(GtkWidget *, GdkEventButton *event, gpointer self) {
    if (event->button == 1) {
        static_cast<GtkWebWindow *>(self)->m_button_held = false;
    }
    return FALSE;
}

std::optional<ScreenPoint> GtkWebWindow::frame_origin() const {
    GdkWindow *native = gtk_widget_get_window(m_window.get());
    if (native == nullptr) {
        return std::nullopt;
    }
    GdkRectangle frame{};
    gdk_window_get_frame_extents(native, &frame);
    return ScreenPoint{frame.x, frame.y};
}

void GtkWebWindow::note_position() {
    // Until the window is on the screen, a window manager may still be building the frame around
    // it, in a place of the frame's own: a place is read only off a window that can be seen.
    GdkWindow *native = gtk_widget_get_window(m_window.get());
    if (native == nullptr || !viewable(native)) {
        return;
    }
    const auto origin = frame_origin();
    if (!origin) {
        return;
    }
    const int factor = scale();
    const PhysicalPosition position{origin->x * factor, origin->y * factor};
    // A resize or a restack configures the window too: only a changed position is a move. The
    // first position seen is compared with where the program put the window, since a window
    // manager may have placed it elsewhere.
    auto last = m_reported_position;
    if (!last && m_put_at) {
        last = PhysicalPosition{m_put_at->x * factor, m_put_at->y * factor};
    }
    const bool moved = last && *last != position;
    m_reported_position = position;
    m_place = origin;
    if (moved) {
        m_callbacks.on_event(WindowMoved{position});
    }
}

gboolean GtkWebWindow::on_configure(GtkWidget *, GdkEventConfigure *, gpointer self) {
    auto *window = static_cast<GtkWebWindow *>(self);
    // GTK configures a window before it maps it, and a configure handled late reads where the
    // window is by then: until the map is handled, the window is still on its way to its place.
    if (window->m_mapped) {
        window->note_position();
    }
    return FALSE;
}

gboolean GtkWebWindow::on_map(GtkWidget *, GdkEvent *, gpointer self) {
    auto *window = static_cast<GtkWebWindow *>(self);
    window->m_mapped = true;
    // A window is mapped when the program shows it and also when a window manager takes it in,
    // at its own start, restart or in place of another. Either way the window manager may hold it
    // somewhere else for a moment, in a frame it is still building, or pull a window that
    // reaches past the screen's edge back onto it, yet let it move there afterwards: the window
    // asks for its place. Where a window manager insists, the configure that answers the request
    // reports its place.
    if (window->m_place && window->frame_origin() != *window->m_place) {
        gtk_window_move(GTK_WINDOW(window->m_window.get()), window->m_place->x, window->m_place->y);
        return FALSE;
    }
    window->note_position();
    return FALSE;
}

gboolean GtkWebWindow::on_unmap(GtkWidget *, GdkEvent *, gpointer self) {
    static_cast<GtkWebWindow *>(self)->m_mapped = false;
    return FALSE;
}

gboolean GtkWebWindow::on_property_notify(GtkWidget *, GdkEventProperty *event, gpointer self) {
    auto *window = static_cast<GtkWebWindow *>(self);
    // The window manager marks a window it has let go of by changing or removing its WM_STATE.
    if (window->m_show_when_withdrawn && event->atom == gdk_atom_intern_static_string("WM_STATE")) {
        window->m_show_when_withdrawn = false;
        window->show_at_place();
    }
    return FALSE;
}

void GtkWebWindow::on_destroy(GtkWidget *, gpointer self) {
    auto *window = static_cast<GtkWebWindow *>(self);
    const auto keep_alive = window->shared_from_this();
    window->m_destroyed = true;
    window->m_signals.clear();
    window->m_last_press.reset();
    auto released_window = std::move(window->m_window);
    auto released_content = std::move(window->m_content);
    window->m_callbacks.on_event(WindowDestroyed{});
    window->m_on_gone();
}

} // namespace deskhost::gtk
