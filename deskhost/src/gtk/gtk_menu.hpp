#pragma once
// Native menus on GTK: items are GtkMenuItem / GtkCheckMenuItem widgets, a menu is a GtkMenu that
// the tray icon and pop-ups over windows share.

#include "deskhost/menu.hpp"
#include "gtk_main_thread.hpp"

#include <gtk/gtk.h>

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace deskhost::gtk {

// Pops a native menu up at the pointer over the window with this label. The application's window
// code provides it, since only it knows the windows and the last button press in them. Called on
// the main thread.
using MenuPopup =
    std::function<std::expected<void, std::string>(GtkMenu *menu, std::string_view window_label)>;

// The application's menu factory. `on_event` receives every click on an item of its menus, on the
// main thread, after a check item's mark has flipped. Any thread.
[[nodiscard]] std::unique_ptr<Menus> make_menus(MenuEventHandler on_event, MenuPopup popup);

// The native menu behind a menu made by make_menus, or null for any other menu. The menu stays
// valid while the handle lives. Any thread; use the result on the main thread only.
[[nodiscard]] GtkMenu *native_menu(const Menu &menu);

// Runs `work` (returning a std::expected with a text error) on the main thread, waits and hands
// back its result; an error when the application's loop has ended and the work could not run.
// Any thread.
template <typename Work>
[[nodiscard]] auto wait_on_main_thread(Work &&work) -> std::invoke_result_t<Work &> {
    std::invoke_result_t<Work &> result = std::unexpected(std::string("the application has ended"));
    post_and_wait([&] { result = work(); });
    return result;
}

} // namespace deskhost::gtk
