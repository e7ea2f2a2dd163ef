#pragma once
// The application's built-in configuration. Everything is fixed when the program is built; nothing
// is read from a file or the environment.

#include <deskhost/context.hpp>

#include <expected>
#include <string>
#include <string_view>

namespace tovikin::config {

inline constexpr std::string_view product_name = "Tovikin";
inline constexpr std::string_view version = "1.0.0";
inline constexpr std::string_view identifier = "com.vastremolkin.tovikin";

// The frameless, transparent, always-on-top window that shows the pet; created hidden so that the
// program can place it before anyone sees it.
[[nodiscard]] deskhost::WindowConfig pet_window();

[[nodiscard]] deskhost::AppConfig app_config();

// Fails only when the built-in version is not a semantic version.
[[nodiscard]] std::expected<deskhost::PackageInfo, std::string> package_info();

// One policy for every page; `script_digest` is the hash source of the host's injected start-up
// script. The entry page has no inline script, so it adds no digest of its own.
[[nodiscard]] deskhost::ContentSecurityPolicy
content_security_policy(std::string_view script_digest);

// The host operations a page may call. The program's own commands are not listed: every window may
// call them.
[[nodiscard]] deskhost::AccessList access_list();

// The development address must be an http(s) address of a host with an optional port and path.
[[nodiscard]] std::expected<void, std::string> check_dev_url(std::string_view url);

// Window label patterns may hold letters, digits, "-", "_", "/", ":" and the wildcards "*" and "?".
[[nodiscard]] std::expected<void, std::string> check_access_list(const deskhost::AccessList &list);

} // namespace tovikin::config
