#pragma once
// The fake's global shortcuts: registrations kept in memory, combinations that "another program"
// holds, and presses and releases driven by the test. Registering, releasing and the handler run
// on the fake's main thread; callers on other threads wait, as on the real host.

#include "deskhost/shortcuts.hpp"
#include "testing/fake_main_thread.hpp"

#include <mutex>
#include <vector>

namespace deskhost::testing {

class FakeShortcuts final : public GlobalShortcuts {
  public:
    FakeShortcuts(std::shared_ptr<FakeMainThread> main, ShortcutHandler handler);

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
    // Presses or releases the combination as the user would; returns once the handler ran on the
    // main thread. False (and no call of the handler) when it is not registered, the text does not
    // parse or the loop has ended.
    bool press(std::string_view accelerator);
    bool release(std::string_view accelerator);

  private:
    bool deliver(std::string_view accelerator, ShortcutState state);
    [[nodiscard]] bool holds(const Accelerator &shortcut) const;

    const std::shared_ptr<FakeMainThread> m_main;
    const ShortcutHandler m_handler;
    mutable std::mutex m_lock;
    std::vector<Accelerator> m_registered;
    std::vector<Accelerator> m_held_elsewhere;
};

} // namespace deskhost::testing
