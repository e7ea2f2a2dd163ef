#include "gtk_menu.hpp"

#include "gtk_handles.hpp"

#include <algorithm>
#include <vector>

namespace deskhost::gtk {
namespace {

// Takes over a newly made widget's floating reference.
[[nodiscard]] ObjectPtr<GtkWidget> sink(GtkWidget *floating) {
    return ObjectPtr<GtkWidget>{GTK_WIDGET(g_object_ref_sink(floating))};
}

[[nodiscard]] std::expected<void, std::string> check_text(std::string_view text) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr) == FALSE) {
        return std::unexpected(std::string("menu text is not valid UTF-8"));
    }
    return {};
}

class GtkMenuItemHandle final : public MenuItem {
  public:
    GtkMenuItemHandle(std::string id, MenuItemKind kind,
                      std::shared_ptr<const MenuEventHandler> on_event)
        : m_id(std::move(id)), m_kind(kind), m_on_event(std::move(on_event)) {}
    GtkMenuItemHandle(const GtkMenuItemHandle &) = delete;
    GtkMenuItemHandle &operator=(const GtkMenuItemHandle &) = delete;
    ~GtkMenuItemHandle() override { release_on_main_thread(std::move(m_native)); }

    // Main thread.
    void build(const std::string &text, bool checked) {
        GtkWidget *widget = m_kind == MenuItemKind::check
                                ? gtk_check_menu_item_new_with_label(text.c_str())
                                : gtk_menu_item_new_with_label(text.c_str());
        if (m_kind == MenuItemKind::check) {
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), checked ? TRUE : FALSE);
        }
        gtk_widget_show(widget);
        m_native = std::make_unique<Native>(widget, m_id, m_on_event);
    }

    [[nodiscard]] const std::string &id() const override { return m_id; }
    [[nodiscard]] MenuItemKind kind() const override { return m_kind; }

    [[nodiscard]] std::expected<std::string, std::string> text() const override {
        return wait_on_main_thread([&]() -> std::expected<std::string, std::string> {
            const char *label = gtk_menu_item_get_label(GTK_MENU_ITEM(widget()));
            return std::string(label == nullptr ? "" : label);
        });
    }

    [[nodiscard]] std::expected<void, std::string> set_text(std::string_view text) override {
        if (auto valid = check_text(text); !valid) {
            return valid;
        }
        return wait_on_main_thread([&]() -> std::expected<void, std::string> {
            gtk_menu_item_set_label(GTK_MENU_ITEM(widget()), std::string(text).c_str());
            return {};
        });
    }

    [[nodiscard]] std::expected<bool, std::string> is_checked() const override {
        if (m_kind != MenuItemKind::check) {
            return std::unexpected(std::string("not a check item"));
        }
        return wait_on_main_thread([&]() -> std::expected<bool, std::string> {
            return gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(widget())) != FALSE;
        });
    }

    [[nodiscard]] std::expected<void, std::string> set_checked(bool checked) override {
        if (m_kind != MenuItemKind::check) {
            return std::unexpected(std::string("not a check item"));
        }
        return wait_on_main_thread([&]() -> std::expected<void, std::string> {
            // GTK sets a mark by activating the item; that is no click of the user's.
            m_native->setting_mark = true;
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget()), checked ? TRUE : FALSE);
            m_native->setting_mark = false;
            return {};
        });
    }

    // Main thread.
    [[nodiscard]] GtkWidget *widget() const { return m_native->widget.get(); }

  private:
    // The widget with what a click on it needs. A handle may be dropped on any thread while a
    // click is on its way on the main thread; all of this stays until it is let go of there.
    struct Native {
        Native(GtkWidget *floating, std::string item_id,
               std::shared_ptr<const MenuEventHandler> handler)
            : widget(sink(floating)), id(std::move(item_id)), on_event(std::move(handler)),
              activate(SignalConnection::connect(GTK_MENU_ITEM(widget.get()), "activate",
                                                 on_activate, this)) {}
        Native(const Native &) = delete;
        Native &operator=(const Native &) = delete;

        ObjectPtr<GtkWidget> widget;
        const std::string id;
        const std::shared_ptr<const MenuEventHandler> on_event;
        // GTK sets a mark by activating the item, which is no click of the user's.
        bool setting_mark = false;
        // Last, so that it is disconnected first.
        SignalConnection activate;
    };

    // Main thread: GTK has already flipped a check item's mark when "activate" reaches us.
    static void on_activate(GtkMenuItem * /*widget*/, gpointer data) {
        const auto &native = *static_cast<const Native *>(data);
        if (!native.setting_mark && *native.on_event) {
            (*native.on_event)(MenuEvent{native.id});
        }
    }

    const std::string m_id;
    const MenuItemKind m_kind;
    const std::shared_ptr<const MenuEventHandler> m_on_event;
    std::unique_ptr<Native> m_native;
};

class GtkMenuHandle final : public Menu {
  public:
    GtkMenuHandle(std::vector<std::shared_ptr<MenuItem>> items,
                  std::shared_ptr<const MenuPopup> popup)
        : m_items(std::move(items)), m_popup(std::move(popup)) {}
    GtkMenuHandle(const GtkMenuHandle &) = delete;
    GtkMenuHandle &operator=(const GtkMenuHandle &) = delete;
    ~GtkMenuHandle() override { release_on_main_thread(std::move(m_native)); }

    // Main thread.
    void build() {
        m_native = std::make_unique<Native>();
        for (const auto &item : m_items) {
            const auto *native_item = static_cast<const GtkMenuItemHandle *>(item.get());
            gtk_menu_shell_append(GTK_MENU_SHELL(menu()), native_item->widget());
            m_native->children.push_back(native_item->widget());
        }
    }

    [[nodiscard]] std::vector<std::shared_ptr<MenuItem>> items() const override { return m_items; }

    [[nodiscard]] std::expected<void, std::string> popup(std::string_view window_label) override {
        return wait_on_main_thread([&]() -> std::expected<void, std::string> {
            if (!*m_popup) {
                return std::unexpected(std::string("menus cannot be popped up here"));
            }
            return (*m_popup)(menu(), window_label);
        });
    }

    [[nodiscard]] GtkMenu *menu() const { return GTK_MENU(m_native->menu.get()); }

  private:
    struct Native {
        Native() : menu(sink(gtk_menu_new())) {}
        Native(const Native &) = delete;
        Native &operator=(const Native &) = delete;
        // A menu is a toplevel of its own: destroy it, or it stays in GTK's list of toplevels. The
        // items leave it first, so that they outlive it for whoever still holds them.
        ~Native() {
            for (auto *child : children) {
                gtk_container_remove(GTK_CONTAINER(menu.get()), child);
            }
            gtk_widget_destroy(menu.get());
        }
        ObjectPtr<GtkWidget> menu;
        std::vector<GtkWidget *> children;
    };

    const std::vector<std::shared_ptr<MenuItem>> m_items;
    const std::shared_ptr<const MenuPopup> m_popup;
    std::unique_ptr<Native> m_native;
};

class GtkMenus final : public Menus {
  public:
    GtkMenus(MenuEventHandler on_event, MenuPopup popup)
        : m_on_event(std::make_shared<const MenuEventHandler>(std::move(on_event))),
          m_popup(std::make_shared<const MenuPopup>(std::move(popup))) {}

    [[nodiscard]] std::expected<std::shared_ptr<MenuItem>, std::string>
    create_item(std::string id, std::string text) override {
        return add_item(std::move(id), std::move(text), MenuItemKind::plain, false);
    }

    [[nodiscard]] std::expected<std::shared_ptr<MenuItem>, std::string>
    create_check_item(std::string id, std::string text, bool checked) override {
        return add_item(std::move(id), std::move(text), MenuItemKind::check, checked);
    }

    [[nodiscard]] std::expected<std::shared_ptr<Menu>, std::string>
    create_menu(std::vector<std::shared_ptr<MenuItem>> items) override {
        for (const auto &item : items) {
            if (dynamic_cast<const GtkMenuItemHandle *>(item.get()) == nullptr) {
                return std::unexpected(std::string("menu item of another host"));
            }
        }
        auto menu = std::make_shared<GtkMenuHandle>(std::move(items), m_popup);
        return wait_on_main_thread([&]() -> std::expected<std::shared_ptr<Menu>, std::string> {
            std::vector<GtkWidget *> widgets;
            for (const auto &item : menu->items()) {
                auto *widget = static_cast<const GtkMenuItemHandle *>(item.get())->widget();
                if (gtk_widget_get_parent(widget) != nullptr ||
                    std::ranges::find(widgets, widget) != widgets.end()) {
                    return std::unexpected("menu item \"" + item->id() + "\" is in a menu already");
                }
                widgets.push_back(widget);
            }
            menu->build();
            return menu;
        });
    }

  private:
    [[nodiscard]] std::expected<std::shared_ptr<MenuItem>, std::string>
    add_item(std::string id, std::string text, MenuItemKind kind, bool checked) {
        if (auto valid = check_text(text); !valid) {
            return std::unexpected(std::move(valid.error()));
        }
        auto item = std::make_shared<GtkMenuItemHandle>(std::move(id), kind, m_on_event);
        return wait_on_main_thread([&]() -> std::expected<std::shared_ptr<MenuItem>, std::string> {
            item->build(text, checked);
            return item;
        });
    }

    const std::shared_ptr<const MenuEventHandler> m_on_event;
    const std::shared_ptr<const MenuPopup> m_popup;
};

} // namespace

std::unique_ptr<Menus> make_menus(MenuEventHandler on_event, MenuPopup popup) {
    return std::make_unique<GtkMenus>(std::move(on_event), std::move(popup));
}

GtkMenu *native_menu(const Menu &menu) {
    const auto *native = dynamic_cast<const GtkMenuHandle *>(&menu);
    return native == nullptr ? nullptr : native->menu();
}

} // namespace deskhost::gtk
