#pragma once
// The tray icon: an image with a tooltip in the system's status area that opens a menu on a left
// click as well as on a right click. A click in its menu reaches the application's menu-event
// handler like any other menu click. Without a status area on the desktop the icon is simply not
// seen; nothing fails.
//
// Every operation here may be called from any thread: the host carries it out on the main thread
// and waits for it (on the main thread it runs at once).

#include "deskhost/menu.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace deskhost {

struct TrayIconOptions {
    // Unique among the application's tray icons; the icon is found again by it.
    std::string id;
    // The image as the bytes of a PNG file.
    std::vector<std::uint8_t> png;
    std::string tooltip;
    std::shared_ptr<Menu> menu;
};

class TrayIcon {
  public:
    virtual ~TrayIcon() = default;

    [[nodiscard]] virtual const std::string &id() const = 0;
    [[nodiscard]] virtual std::expected<void, std::string> set_tooltip(std::string_view text) = 0;
};

// The application's tray icons. An icon stays until the application ends, whether or not its
// creator keeps a handle.
class Tray {
  public:
    virtual ~Tray() = default;

    [[nodiscard]] virtual std::expected<std::shared_ptr<TrayIcon>, std::string>
    create(TrayIconOptions options) = 0;
    // The icon with this identifier, or null.
    [[nodiscard]] virtual std::shared_ptr<TrayIcon> find(std::string_view id) const = 0;
};

} // namespace deskhost
