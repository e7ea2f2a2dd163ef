#include "testing/fake_shortcuts.hpp"

#include <algorithm>
#include <stdexcept>

namespace deskhost::testing {

FakeShortcuts::FakeShortcuts(std::shared_ptr<FakeMainThread> main, ShortcutHandler handler)
    : m_main(std::move(main)), m_handler(std::move(handler)) {}

std::expected<void, std::string> FakeShortcuts::register_shortcut(std::string_view accelerator) {
    auto parsed = Accelerator::parse(accelerator);
    if (!parsed) {
        return std::unexpected(std::move(parsed.error()));
    }
    return wait_on(*m_main, [&]() -> std::expected<void, std::string> {
        std::scoped_lock guard{m_lock};
        if (std::ranges::find(m_registered, *parsed) != m_registered.end()) {
            return std::unexpected(parsed->to_string() + " is registered already");
        }
        if (std::ranges::find(m_held_elsewhere, *parsed) != m_held_elsewhere.end()) {
            return std::unexpected(parsed->to_string() + " is held by another program");
        }
        m_registered.push_back(std::move(*parsed));
        return {};
    });
}

std::expected<void, std::string> FakeShortcuts::unregister_shortcut(std::string_view accelerator) {
    auto parsed = Accelerator::parse(accelerator);
    if (!parsed) {
        return std::unexpected(std::move(parsed.error()));
    }
    return wait_on(*m_main, [&]() -> std::expected<void, std::string> {
        std::scoped_lock guard{m_lock};
        if (std::erase(m_registered, *parsed) == 0) {
            return std::unexpected(parsed->to_string() + " is not registered");
        }
        return {};
    });
}

bool FakeShortcuts::is_registered(std::string_view accelerator) const {
    const auto parsed = Accelerator::parse(accelerator);
    if (!parsed) {
        return false;
    }
    return wait_on(*m_main, [&]() -> std::expected<bool, std::string> { return holds(*parsed); })
        .value_or(false);
}

bool FakeShortcuts::holds(const Accelerator &shortcut) const {
    std::scoped_lock guard{m_lock};
    return std::ranges::find(m_registered, shortcut) != m_registered.end();
}

std::vector<std::string> FakeShortcuts::registered() const {
    std::scoped_lock guard{m_lock};
    std::vector<std::string> texts;
    std::ranges::transform(m_registered, std::back_inserter(texts), &Accelerator::to_string);
    return texts;
}

void FakeShortcuts::hold_elsewhere(std::string_view accelerator) {
    auto parsed = Accelerator::parse(accelerator);
    if (!parsed) {
        throw std::invalid_argument(parsed.error());
    }
    std::scoped_lock guard{m_lock};
    m_held_elsewhere.push_back(std::move(*parsed));
}

bool FakeShortcuts::press(std::string_view accelerator) {
    return deliver(accelerator, ShortcutState::pressed);
}

bool FakeShortcuts::release(std::string_view accelerator) {
    return deliver(accelerator, ShortcutState::released);
}

bool FakeShortcuts::deliver(std::string_view accelerator, ShortcutState state) {
    auto parsed = Accelerator::parse(accelerator);
    if (!parsed) {
        return false;
    }
    bool delivered = false;
    m_main->post_and_wait([&] {
        delivered = holds(*parsed);
        if (delivered && m_handler) {
            m_handler(ShortcutEvent{std::move(*parsed), state});
        }
    });
    return delivered;
}

} // namespace deskhost::testing
