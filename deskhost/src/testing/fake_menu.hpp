#pragma once
// The fake's menus: items and menus kept in memory, with what the program asked recorded and
// clicks, pop-ups and failures driven by the test. Every operation of the menu interface is
// carried out on the fake's main thread and waited for, as on the real host.

#include "deskhost/menu.hpp"
#include "testing/fake_failure.hpp"
#include "testing/fake_main_thread.hpp"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace deskhost::testing {

enum class FakeMenuOperation { create_item, create_menu, set_text, set_checked, popup };

class FakeMenus;

class FakeMenuItem final : public MenuItem {
  public:
    FakeMenuItem(FakeMenus &owner, std::string id, std::string text, MenuItemKind kind,
                 bool checked);

    [[nodiscard]] const std::string &id() const override { return m_id; }
    [[nodiscard]] MenuItemKind kind() const override { return m_kind; }
    [[nodiscard]] std::expected<std::string, std::string> text() const override;
    [[nodiscard]] std::expected<void, std::string> set_text(std::string_view text) override;
    [[nodiscard]] std::expected<bool, std::string> is_checked() const override;
    [[nodiscard]] std::expected<void, std::string> set_checked(bool checked) override;

    // What the item shows now, for assertions (false for a plain item).
    [[nodiscard]] std::string shown_text() const;
    [[nodiscard]] bool shown_checked() const;

  private:
    friend class FakeMenus;
    friend class FakeMenu;

    FakeMenus &m_owner;
    const std::string m_id;
    const MenuItemKind m_kind;
    mutable std::mutex m_lock;
    std::string m_text;
    bool m_checked;
    bool m_in_menu = false;
};

class FakeMenu final : public Menu {
  public:
    FakeMenu(FakeMenus &owner, std::vector<std::shared_ptr<MenuItem>> items);
    FakeMenu(const FakeMenu &) = delete;
    FakeMenu &operator=(const FakeMenu &) = delete;
    // Its items are free to join another menu.
    ~FakeMenu() override;

    [[nodiscard]] std::vector<std::shared_ptr<MenuItem>> items() const override;
    [[nodiscard]] std::expected<void, std::string> popup(std::string_view window_label) override;

  private:
    FakeMenus &m_owner;
    const std::vector<std::shared_ptr<MenuItem>> m_items;
};

class FakeMenus final : public Menus {
  public:
    // Decides whether a pop-up over a window label can be shown (the application knows its
    // windows).
    using PopupCheck = std::function<std::expected<void, std::string>(std::string_view label)>;

    FakeMenus(std::shared_ptr<FakeMainThread> main, MenuEventHandler on_event,
              PopupCheck popup_check);

    [[nodiscard]] std::expected<std::shared_ptr<MenuItem>, std::string>
    create_item(std::string id, std::string text) override;
    [[nodiscard]] std::expected<std::shared_ptr<MenuItem>, std::string>
    create_check_item(std::string id, std::string text, bool checked) override;
    [[nodiscard]] std::expected<std::shared_ptr<Menu>, std::string>
    create_menu(std::vector<std::shared_ptr<MenuItem>> items) override;

    // Clicks the most recent item with this identifier as the user would, on the main thread, and
    // returns once the click was handled: a check item's mark flips first, then the menu-event
    // handler runs. False when there is no such item or the loop has ended.
    bool click(std::string_view id);
    // The most recent item with this identifier, or null.
    [[nodiscard]] std::shared_ptr<FakeMenuItem> item(std::string_view id) const;
    // The most recently created menu, or null.
    [[nodiscard]] std::shared_ptr<FakeMenu> last_menu() const;
    // The window labels of the pop-ups shown so far, in order.
    [[nodiscard]] std::vector<std::string> popups() const;

    // Makes every later call of that operation fail with `error`, until cleared.
    void fail(FakeMenuOperation operation, std::string error);
    void clear_failures();

  private:
    friend class FakeMenuItem;
    friend class FakeMenu;

    [[nodiscard]] std::expected<std::shared_ptr<MenuItem>, std::string>
    add_item(std::string id, std::string text, MenuItemKind kind, bool checked);
    [[nodiscard]] std::expected<std::shared_ptr<Menu>, std::string>
    build_menu(std::vector<std::shared_ptr<MenuItem>> items);
    [[nodiscard]] std::expected<void, std::string> show_popup(std::string_view label);

    const std::shared_ptr<FakeMainThread> m_main;
    const MenuEventHandler m_on_event;
    const PopupCheck m_popup_check;
    mutable std::mutex m_lock;
    std::vector<std::shared_ptr<FakeMenuItem>> m_items;
    std::shared_ptr<FakeMenu> m_last_menu;
    std::vector<std::string> m_popups;
    InjectedFailures<FakeMenuOperation> m_failures;
};

} // namespace deskhost::testing
