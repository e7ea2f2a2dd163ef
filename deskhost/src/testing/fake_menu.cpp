#include "testing/fake_menu.hpp"

#include <algorithm>

namespace deskhost::testing {
namespace {

const std::string not_a_check_item = "not a check item";

} // namespace

FakeMenuItem::FakeMenuItem(FakeMenus &owner, std::string id, std::string text, MenuItemKind kind,
                           bool checked)
    : m_owner(owner), m_id(std::move(id)), m_kind(kind), m_text(std::move(text)),
      m_checked(checked) {}

std::expected<std::string, std::string> FakeMenuItem::text() const {
    return wait_on(*m_owner.m_main,
                   [&]() -> std::expected<std::string, std::string> { return shown_text(); });
}

std::expected<void, std::string> FakeMenuItem::set_text(std::string_view text) {
    return wait_on(*m_owner.m_main, [&]() -> std::expected<void, std::string> {
        if (auto checked = m_owner.m_failures.check(FakeMenuOperation::set_text); !checked) {
            return checked;
        }
        std::scoped_lock guard{m_lock};
        m_text = text;
        return {};
    });
}

std::expected<bool, std::string> FakeMenuItem::is_checked() const {
    if (m_kind != MenuItemKind::check) {
        return std::unexpected(not_a_check_item);
    }
    return wait_on(*m_owner.m_main,
                   [&]() -> std::expected<bool, std::string> { return shown_checked(); });
}

std::expected<void, std::string> FakeMenuItem::set_checked(bool checked) {
    if (m_kind != MenuItemKind::check) {
        return std::unexpected(not_a_check_item);
    }
    return wait_on(*m_owner.m_main, [&]() -> std::expected<void, std::string> {
        if (auto allowed = m_owner.m_failures.check(FakeMenuOperation::set_checked); !allowed) {
            return allowed;
        }
        std::scoped_lock guard{m_lock};
        m_checked = checked;
        return {};
    });
}

std::string FakeMenuItem::shown_text() const {
    std::scoped_lock guard{m_lock};
    return m_text;
}

bool FakeMenuItem::shown_checked() const {
    std::scoped_lock guard{m_lock};
    return m_checked;
}

FakeMenu::FakeMenu(FakeMenus &owner, std::vector<std::shared_ptr<MenuItem>> items)
    : m_owner(owner), m_items(std::move(items)) {}

FakeMenu::~FakeMenu() {
    for (const auto &item : m_items) {
        auto &member = static_cast<FakeMenuItem &>(*item);
        std::scoped_lock guard{member.m_lock};
        member.m_in_menu = false;
    }
}

std::vector<std::shared_ptr<MenuItem>> FakeMenu::items() const { return m_items; }

std::expected<void, std::string> FakeMenu::popup(std::string_view window_label) {
    return m_owner.show_popup(window_label);
}

FakeMenus::FakeMenus(std::shared_ptr<FakeMainThread> main, MenuEventHandler on_event,
                     PopupCheck popup_check)
    : m_main(std::move(main)), m_on_event(std::move(on_event)),
      m_popup_check(std::move(popup_check)) {}

std::expected<std::shared_ptr<MenuItem>, std::string> FakeMenus::create_item(std::string id,
                                                                             std::string text) {
    return add_item(std::move(id), std::move(text), MenuItemKind::plain, false);
}

std::expected<std::shared_ptr<MenuItem>, std::string>
FakeMenus::create_check_item(std::string id, std::string text, bool checked) {
    return add_item(std::move(id), std::move(text), MenuItemKind::check, checked);
}

std::expected<std::shared_ptr<MenuItem>, std::string>
FakeMenus::add_item(std::string id, std::string text, MenuItemKind kind, bool checked) {
    return wait_on(*m_main, [&]() -> std::expected<std::shared_ptr<MenuItem>, std::string> {
        if (auto allowed = m_failures.check(FakeMenuOperation::create_item); !allowed) {
            return std::unexpected(allowed.error());
        }
        auto item =
            std::make_shared<FakeMenuItem>(*this, std::move(id), std::move(text), kind, checked);
        std::scoped_lock guard{m_lock};
        m_items.push_back(item);
        return item;
    });
}

std::expected<std::shared_ptr<Menu>, std::string>
FakeMenus::create_menu(std::vector<std::shared_ptr<MenuItem>> items) {
    return wait_on(*m_main, [&] { return build_menu(std::move(items)); });
}

std::expected<std::shared_ptr<Menu>, std::string>
FakeMenus::build_menu(std::vector<std::shared_ptr<MenuItem>> items) {
    if (auto allowed = m_failures.check(FakeMenuOperation::create_menu); !allowed) {
        return std::unexpected(allowed.error());
    }
    std::scoped_lock guard{m_lock};
    std::vector<FakeMenuItem *> members;
    for (const auto &item : items) {
        auto *member = dynamic_cast<FakeMenuItem *>(item.get());
        if (member == nullptr || &member->m_owner != this) {
            return std::unexpected("menu item of another host");
        }
        std::scoped_lock item_guard{member->m_lock};
        if (member->m_in_menu || std::ranges::find(members, member) != members.end()) {
            return std::unexpected("menu item \"" + member->id() + "\" is in a menu already");
        }
        members.push_back(member);
    }
    for (auto *member : members) {
        std::scoped_lock item_guard{member->m_lock};
        member->m_in_menu = true;
    }
    m_last_menu = std::make_shared<FakeMenu>(*this, std::move(items));
    return m_last_menu;
}

bool FakeMenus::click(std::string_view id) {
    const auto clicked = item(id);
    if (!clicked) {
        return false;
    }
    return m_main->post_and_wait([&] {
        if (clicked->kind() == MenuItemKind::check) {
            std::scoped_lock guard{clicked->m_lock};
            clicked->m_checked = !clicked->m_checked;
        }
        if (m_on_event) {
            m_on_event(MenuEvent{clicked->id()});
        }
    });
}

std::shared_ptr<FakeMenuItem> FakeMenus::item(std::string_view id) const {
    std::scoped_lock guard{m_lock};
    const auto found = std::ranges::find(m_items.rbegin(), m_items.rend(), id, &FakeMenuItem::id);
    return found == m_items.rend() ? nullptr : *found;
}

std::shared_ptr<FakeMenu> FakeMenus::last_menu() const {
    std::scoped_lock guard{m_lock};
    return m_last_menu;
}

std::vector<std::string> FakeMenus::popups() const {
    std::scoped_lock guard{m_lock};
    return m_popups;
}

void FakeMenus::fail(FakeMenuOperation operation, std::string error) {
    m_failures.set(operation, std::move(error));
}

void FakeMenus::clear_failures() { m_failures.clear(); }

std::expected<void, std::string> FakeMenus::show_popup(std::string_view label) {
    return wait_on(*m_main, [&]() -> std::expected<void, std::string> {
        if (auto allowed = m_failures.check(FakeMenuOperation::popup); !allowed) {
            return allowed;
        }
        if (m_popup_check) {
            if (auto shown = m_popup_check(label); !shown) {
                return shown;
            }
        }
        std::scoped_lock guard{m_lock};
        m_popups.emplace_back(label);
        return {};
    });
}

} // namespace deskhost::testing
