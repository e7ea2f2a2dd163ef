#pragma once
// The fake's global shortcuts: registrations kept in memory, combinations that "another program"
// holds, and presses and releases driven by the test. Thread-safe; the handler runs on the
// thread that drives the press.

#include "deskhost/shortcuts.hpp"

#include <mutex>
#include <vector>

namespace deskhost::testing {

class FakeShortcuts final : public GlobalShortcuts {
  public:
    explicit FakeShortcuts(ShortcutHandler handler);

    [[nodiscard]] std::expected<void, std::string>
    register_shortcut(std::string_view accelerator) override;
    [[nodiscard]] std::expected<void, std::string>
    unregister_shortcut(std::string_view accelerator) override;
    [[nodiscard]] bool is_registered(std::string_view accelerator) const override;

    // The registered combinations in their canonical text, in registration order.
    [[nodiscard]] std::vector<std::string> registered() const;
    // Lets another program hold this combination, so registering it is refused. The text must
    // parse.
    void hold_elsewhere(std::string_view accelerator);
    // Presses or releases the combination as the user would. False (and no call of the handler)
    // when it is not registered or the text does not parse.
    bool press(std::string_view accelerator);
    bool release(std::string_view accelerator);

  private:
    bool deliver(std::string_view accelerator, ShortcutState state);

    const ShortcutHandler m_handler;
    mutable std::mutex m_lock;
    std::vector<Accelerator> m_registered;
    std::vector<Accelerator> m_held_elsewhere;
};

} // namespace deskhost::testing
