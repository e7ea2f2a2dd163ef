#include "x11_shortcuts.hpp"

#include "gtk_handles.hpp"
#include "gtk_menu.hpp"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace deskhost::gtk {
namespace {

struct NamedKeysym {
    std::string_view key;
    KeySym keysym;
};

// The keys of the accelerator syntax whose keysym is not computed from their name.
constexpr std::array named_keysyms{
    NamedKeysym{"-", XK_minus},
    NamedKeysym{"=", XK_equal},
    NamedKeysym{"[", XK_bracketleft},
    NamedKeysym{"]", XK_bracketright},
    NamedKeysym{"\\", XK_backslash},
    NamedKeysym{";", XK_semicolon},
    NamedKeysym{"'", XK_apostrophe},
    NamedKeysym{",", XK_comma},
    NamedKeysym{".", XK_period},
    NamedKeysym{"/", XK_slash},
    NamedKeysym{"`", XK_grave},
    NamedKeysym{"Plus", XK_plus},
    NamedKeysym{"Space", XK_space},
    NamedKeysym{"Tab", XK_Tab},
    NamedKeysym{"Enter", XK_Return},
    NamedKeysym{"Escape", XK_Escape},
    NamedKeysym{"Backspace", XK_BackSpace},
    NamedKeysym{"Delete", XK_Delete},
    NamedKeysym{"Insert", XK_Insert},
    NamedKeysym{"Home", XK_Home},
    NamedKeysym{"End", XK_End},
    NamedKeysym{"PageUp", XK_Page_Up},
    NamedKeysym{"PageDown", XK_Page_Down},
    NamedKeysym{"Up", XK_Up},
    NamedKeysym{"Down", XK_Down},
    NamedKeysym{"Left", XK_Left},
    NamedKeysym{"Right", XK_Right},
    NamedKeysym{"CapsLock", XK_Caps_Lock},
    NamedKeysym{"NumLock", XK_Num_Lock},
    NamedKeysym{"ScrollLock", XK_Scroll_Lock},
    NamedKeysym{"PrintScreen", XK_Print},
    NamedKeysym{"NumDecimal", XK_KP_Decimal},
    NamedKeysym{"NumAdd", XK_KP_Add},
    NamedKeysym{"NumSubtract", XK_KP_Subtract},
    NamedKeysym{"NumMultiply", XK_KP_Multiply},
    NamedKeysym{"NumDivide", XK_KP_Divide},
    NamedKeysym{"VolumeUp", XF86XK_AudioRaiseVolume},
    NamedKeysym{"VolumeDown", XF86XK_AudioLowerVolume},
    NamedKeysym{"VolumeMute", XF86XK_AudioMute},
    NamedKeysym{"MediaNextTrack", XF86XK_AudioNext},
    NamedKeysym{"MediaPreviousTrack", XF86XK_AudioPrev},
    NamedKeysym{"MediaStop", XF86XK_AudioStop},
    NamedKeysym{"MediaPlayPause", XF86XK_AudioPlay},
};

[[nodiscard]] std::optional<KeySym> keysym_of(std::string_view key) {
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') {
        return XK_a + static_cast<KeySym>(key[0] - 'A');
    }
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
        return XK_0 + static_cast<KeySym>(key[0] - '0');
    }
    if (key.size() == 4 && key.starts_with("Num")) {
        return XK_KP_0 + static_cast<KeySym>(key[3] - '0');
    }
    if (key.size() >= 2 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9') {
        return XK_F1 + static_cast<KeySym>(std::stoi(std::string(key.substr(1))) - 1);
    }
    const auto *found = std::ranges::find(named_keysyms, key, &NamedKeysym::key);
    if (found == named_keysyms.end()) {
        return std::nullopt;
    }
    return found->keysym;
}

// The modifier mask that a key is bound to in the server's modifier map, or `fallback`.
[[nodiscard]] unsigned int modifier_mask(Display *display, KeySym keysym, unsigned int fallback) {
    const KeyCode code = XKeysymToKeycode(display, keysym);
    XModifierKeymap *map = XGetModifierMapping(display);
    if (map == nullptr) {
        return fallback;
    }
    unsigned int mask = 0;
    for (int modifier = 0; modifier < 8 && code != 0; ++modifier) {
        for (int slot = 0; slot < map->max_keypermod; ++slot) {
            if (map->modifiermap[modifier * map->max_keypermod + slot] == code) {
                mask = 1U << static_cast<unsigned int>(modifier);
            }
        }
    }
    XFreeModifiermap(map);
    return mask == 0 ? fallback : mask;
}

struct Masks {
    unsigned int alt;
    unsigned int super;
    unsigned int num_lock;
};

struct Grab {
    Accelerator shortcut;
    KeyCode code;
    unsigned int modifiers;
    bool pressed = false;
};

// The grabs and the event filter that watches for them. Main thread only.
class X11Grabs {
  public:
    X11Grabs(GdkDisplay *display, ShortcutHandler handler)
        : m_display(add_ref(display)), m_xdisplay(gdk_x11_display_get_xdisplay(display)),
          m_root(add_ref(gdk_screen_get_root_window(gdk_display_get_default_screen(display)))),
          m_handler(std::move(handler)), m_masks{modifier_mask(m_xdisplay, XK_Alt_L, Mod1Mask),
                                                 modifier_mask(m_xdisplay, XK_Super_L, Mod4Mask),
                                                 modifier_mask(m_xdisplay, XK_Num_Lock, Mod2Mask)} {
        gdk_window_add_filter(m_root.get(), filter, this);
    }
    X11Grabs(const X11Grabs &) = delete;
    X11Grabs &operator=(const X11Grabs &) = delete;

    ~X11Grabs() {
        gdk_window_remove_filter(m_root.get(), filter, this);
        for (const auto &grab : m_grabs) {
            ungrab(grab);
        }
        gdk_display_flush(m_display.get());
    }

    [[nodiscard]] std::expected<void, std::string> release(const Accelerator &shortcut) {
        const auto found = std::ranges::find(m_grabs, shortcut, &Grab::shortcut);
        if (found == m_grabs.end()) {
            return std::unexpected(shortcut.to_string() + " is not registered");
        }
        ungrab(*found);
        gdk_display_flush(m_display.get());
        m_grabs.erase(found);
        return {};
    }

    [[nodiscard]] bool holds(const Accelerator &shortcut) const {
        return std::ranges::find(m_grabs, shortcut, &Grab::shortcut) != m_grabs.end();
    }

    [[nodiscard]] std::expected<void, std::string> grab(Accelerator shortcut) {
        const auto name = shortcut.to_string();
        if (std::ranges::find(m_grabs, shortcut, &Grab::shortcut) != m_grabs.end()) {
            return std::unexpected(name + " is registered already");
        }
        const auto keysym = keysym_of(shortcut.key);
        const KeyCode code = keysym ? XKeysymToKeycode(m_xdisplay, *keysym) : 0;
        if (code == 0) {
            return std::unexpected("the key of " + name + " is not on this keyboard");
        }
        const unsigned int modifiers = modifiers_of(shortcut.modifiers);
        Grab grab{std::move(shortcut), code, modifiers};
        // Two names for one key (Plus and = on most layouts) would grab one combination twice.
        const auto same = [&](const Grab &other) {
            return other.code == grab.code && other.modifiers == grab.modifiers;
        };
        if (std::ranges::any_of(m_grabs, same)) {
            return std::unexpected(name + " is registered already");
        }
        gdk_x11_display_error_trap_push(m_display.get());
        for (const unsigned int locks : lock_variants()) {
            XGrabKey(m_xdisplay, code, grab.modifiers | locks, root_xid(), False, GrabModeAsync,
                     GrabModeAsync);
        }
        const int error = gdk_x11_display_error_trap_pop(m_display.get());
        if (error != Success) {
            gdk_x11_display_error_trap_push(m_display.get());
            ungrab(grab);
            gdk_x11_display_error_trap_pop_ignored(m_display.get());
            if (error == BadAccess) {
                return std::unexpected(name + " is held by another program");
            }
            return std::unexpected(name + " could not be grabbed (X error " +
                                   std::to_string(error) + ")");
        }
        m_grabs.push_back(std::move(grab));
        return {};
    }

  private:
    void ungrab(const Grab &grab) const {
        for (const unsigned int locks : lock_variants()) {
            XUngrabKey(m_xdisplay, grab.code, grab.modifiers | locks, root_xid());
        }
    }

    [[nodiscard]] std::array<unsigned int, 4> lock_variants() const {
        return {0U, LockMask, m_masks.num_lock, LockMask | m_masks.num_lock};
    }

    [[nodiscard]] unsigned int modifiers_of(Modifiers modifiers) const {
        unsigned int mask = 0;
        mask |= has_modifier(modifiers, Modifiers::shift) ? ShiftMask : 0U;
        mask |= has_modifier(modifiers, Modifiers::control) ? ControlMask : 0U;
        mask |= has_modifier(modifiers, Modifiers::alt) ? m_masks.alt : 0U;
        mask |= has_modifier(modifiers, Modifiers::super) ? m_masks.super : 0U;
        return mask;
    }

    [[nodiscard]] Window root_xid() const { return gdk_x11_window_get_xid(m_root.get()); }

    static GdkFilterReturn filter(GdkXEvent *native, GdkEvent * /*event*/, gpointer data) {
        const auto *event = static_cast<const XEvent *>(native);
        if (event->type != KeyPress && event->type != KeyRelease) {
            return GDK_FILTER_CONTINUE;
        }
        return static_cast<X11Grabs *>(data)->key(event->xkey) ? GDK_FILTER_REMOVE
                                                               : GDK_FILTER_CONTINUE;
    }

    // Main thread. True when the event belonged to one of our grabs.
    bool key(const XKeyEvent &event) {
        const unsigned int relevant = ShiftMask | ControlMask | m_masks.alt | m_masks.super;
        ShortcutEvent delivered;
        if (event.type == KeyPress) {
            const auto found = std::ranges::find_if(m_grabs, [&](const Grab &grab) {
                return grab.code == event.keycode && grab.modifiers == (event.state & relevant);
            });
            if (found == m_grabs.end()) {
                return false;
            }
            // A held key repeats its press; the combination was pressed once.
            if (found->pressed) {
                return true;
            }
            found->pressed = true;
            delivered = ShortcutEvent{found->shortcut, ShortcutState::pressed};
        } else {
            // The modifiers may be let go of before the key, so only the key decides.
            const auto found = std::ranges::find_if(m_grabs, [&](const Grab &grab) {
                return grab.pressed && grab.code == event.keycode;
            });
            if (found == m_grabs.end()) {
                return false;
            }
            found->pressed = false;
            delivered = ShortcutEvent{found->shortcut, ShortcutState::released};
        }
        // The handler may register or release shortcuts; nothing of m_grabs is held across it.
        if (m_handler) {
            m_handler(delivered);
        }
        return true;
    }

    const ObjectPtr<GdkDisplay> m_display;
    Display *const m_xdisplay;
    const ObjectPtr<GdkWindow> m_root;
    const ShortcutHandler m_handler;
    const Masks m_masks;
    std::vector<Grab> m_grabs;
};

// The facility as the application sees it: callable from any thread, carried out on the main
// thread, and let go of there.
class X11Shortcuts final : public GlobalShortcuts {
  public:
    explicit X11Shortcuts(std::unique_ptr<X11Grabs> grabs) : m_grabs(std::move(grabs)) {}
    X11Shortcuts(const X11Shortcuts &) = delete;
    X11Shortcuts &operator=(const X11Shortcuts &) = delete;
    ~X11Shortcuts() override { release_on_main_thread(std::move(m_grabs)); }

    [[nodiscard]] std::expected<void, std::string>
    register_shortcut(std::string_view accelerator) override {
        auto parsed = Accelerator::parse(accelerator);
        if (!parsed) {
            return std::unexpected(std::move(parsed.error()));
        }
        return wait_on_main_thread([&] { return m_grabs->grab(std::move(*parsed)); });
    }

    [[nodiscard]] std::expected<void, std::string>
    unregister_shortcut(std::string_view accelerator) override {
        auto parsed = Accelerator::parse(accelerator);
        if (!parsed) {
            return std::unexpected(std::move(parsed.error()));
        }
        return wait_on_main_thread([&] { return m_grabs->release(*parsed); });
    }

    [[nodiscard]] bool is_registered(std::string_view accelerator) const override {
        const auto parsed = Accelerator::parse(accelerator);
        if (!parsed) {
            return false;
        }
        const auto registered = wait_on_main_thread(
            [&]() -> std::expected<bool, std::string> { return m_grabs->holds(*parsed); });
        return registered.value_or(false);
    }

  private:
    std::unique_ptr<X11Grabs> m_grabs;
};

} // namespace

std::expected<std::unique_ptr<GlobalShortcuts>, std::string>
install_x11_shortcuts(ShortcutHandler handler) {
    GdkDisplay *display = gdk_display_get_default();
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) {
        return std::unexpected(std::string("global shortcuts need an X11 display"));
    }
    return std::make_unique<X11Shortcuts>(std::make_unique<X11Grabs>(display, std::move(handler)));
}

} // namespace deskhost::gtk
