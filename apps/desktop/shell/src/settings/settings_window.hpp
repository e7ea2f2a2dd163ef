#pragma once
// The settings window: a second window, opened on demand, that shows the page's settings view.

#include <deskhost/app.hpp>

#include <expected>
#include <string>

namespace tovikin::settings {

// A task on the async runtime. Shows and focuses the window `settings` (asking the main thread
// without waiting), or builds it with the stored title. Fails with "无法打开设置".
[[nodiscard]] std::expected<void, std::string> show_settings(const deskhost::App &app);

// Asks the window `settings` to close without waiting; without one it does nothing. Fails with
// "无法关闭设置" when the request cannot be posted.
[[nodiscard]] std::expected<void, std::string> dismiss_settings(const deskhost::App &app);

} // namespace tovikin::settings
