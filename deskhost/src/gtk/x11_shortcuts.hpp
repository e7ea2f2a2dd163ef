#pragma once
// Global shortcuts on X11: a passive key grab on the root window per combination, for every state
// of Caps Lock and Num Lock, so that the combination works whatever the lock keys show.

#include "deskhost/shortcuts.hpp"

#include <expected>
#include <memory>
#include <string>

namespace deskhost::gtk {

// Installs the facility on the default GDK display; refused when that is not an X11 display.
// `handler` receives every press and release of a registered combination on the main thread.
// Main thread. The facility may be dropped on any thread; its grabs are released on the main one.
[[nodiscard]] std::expected<std::unique_ptr<GlobalShortcuts>, std::string>
install_x11_shortcuts(ShortcutHandler handler);

} // namespace deskhost::gtk
