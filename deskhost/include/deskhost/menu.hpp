#pragma once
// Native menus: plain items and check items with identifiers and texts, and menus built from
// them. Items and menus are shared handles: copying a handle copies nothing native, and a change
// made through any copy shows wherever the menu is shown (the tray icon, a pop-up).
//
// A click on an item reaches the application's one menu-event handler with the item's
// identifier; a check item's mark is already flipped when the handler runs.
//
// Every operation here may be called from any thread: the host carries it out on the main thread
// and waits for it (on the main thread it runs at once).

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace deskhost {

enum class MenuItemKind { plain, check };

struct MenuEvent {
    // The identifier of the clicked item.
    std::string id;
};

using MenuEventHandler = std::function<void(const MenuEvent &)>;

class MenuItem {
  public:
    virtual ~MenuItem() = default;

    [[nodiscard]] virtual const std::string &id() const = 0;
    [[nodiscard]] virtual MenuItemKind kind() const = 0;
    [[nodiscard]] virtual std::expected<std::string, std::string> text() const = 0;
    [[nodiscard]] virtual std::expected<void, std::string> set_text(std::string_view text) = 0;
    // Check items only: a plain item answers both with an error.
    [[nodiscard]] virtual std::expected<bool, std::string> is_checked() const = 0;
    [[nodiscard]] virtual std::expected<void, std::string> set_checked(bool checked) = 0;
};

class Menu {
  public:
    virtual ~Menu() = default;

    [[nodiscard]] virtual std::vector<std::shared_ptr<MenuItem>> items() const = 0;
    // Pops the menu up at the pointer over the window with this label; returns once it is shown.
    [[nodiscard]] virtual std::expected<void, std::string> popup(std::string_view window_label) = 0;
};

// Makes items and menus. The host offers one for the whole application.
class Menus {
  public:
    virtual ~Menus() = default;

    [[nodiscard]] virtual std::expected<std::shared_ptr<MenuItem>, std::string>
    create_item(std::string id, std::string text) = 0;
    [[nodiscard]] virtual std::expected<std::shared_ptr<MenuItem>, std::string>
    create_check_item(std::string id, std::string text, bool checked) = 0;
    // The items in menu order. An item belongs to one menu only, and only items made by this
    // host can be used.
    [[nodiscard]] virtual std::expected<std::shared_ptr<Menu>, std::string>
    create_menu(std::vector<std::shared_ptr<MenuItem>> items) = 0;
};

} // namespace deskhost
