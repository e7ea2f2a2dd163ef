#pragma once
// Global keyboard shortcuts: a combination registered here is seen wherever the keyboard focus
// is. Presses and releases reach the one handler given when the facility was installed, on the
// main thread. A held key reports one press and one release, not its auto-repeat.
//
// Registering and releasing may be called from any thread: the host carries them out on the main
// thread and the caller waits for the result (on the main thread they run at once).

#include "deskhost/accelerator.hpp"

#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace deskhost {

enum class ShortcutState { pressed, released };

struct ShortcutEvent {
    // The combination as it was registered, in its parsed form.
    Accelerator shortcut;
    ShortcutState state = ShortcutState::pressed;
};

using ShortcutHandler = std::function<void(const ShortcutEvent &)>;

class GlobalShortcuts {
  public:
    virtual ~GlobalShortcuts() = default;

    // Refused when the text does not parse, or the combination is registered already, by this
    // application (under any text) or by another program.
    [[nodiscard]] virtual std::expected<void, std::string>
    register_shortcut(std::string_view accelerator) = 0;
    // Refused when the text does not parse or its combination is not registered.
    [[nodiscard]] virtual std::expected<void, std::string>
    unregister_shortcut(std::string_view accelerator) = 0;
    [[nodiscard]] virtual bool is_registered(std::string_view accelerator) const = 0;
};

} // namespace deskhost
