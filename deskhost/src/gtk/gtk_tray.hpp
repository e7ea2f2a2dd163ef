#pragma once
// The tray on Linux: one Ayatana AppIndicator per icon, which publishes it as a StatusNotifierItem
// on the session bus and its menu over D-Bus. The status area reads the image from a path, which
// names a memory file of this process holding the icon's PNG bytes: nothing is written to disk.
// The tooltip is the indicator's title.

#include "deskhost/tray.hpp"

#include <memory>

namespace deskhost::gtk {

// The application's tray; only menus made by make_menus (gtk_menu.hpp) can be shown. Any thread;
// dropping it removes its icons (on the main thread).
[[nodiscard]] std::unique_ptr<Tray> make_tray();

// Writes out what the session bus connection still holds, waiting a second at most: the answer
// to the menu click that ended the application is among it, and the process ends without the
// connection's worker thread. Main thread, once its loop has ended.
void flush_session_bus();

} // namespace deskhost::gtk
