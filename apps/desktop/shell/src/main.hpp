#pragma once

#include <deskhost/context.hpp>

#include <expected>
#include <string>

namespace tovikin::main {

// Materialises the built-in configuration, the embedded page, the default window icon, the package
// information, the content security policy and the page access list into the context the desktop
// host is built from. Has no side effect; fails only if a built-in value does not parse.
[[nodiscard]] std::expected<deskhost::Context, std::string> inner();

} // namespace tovikin::main
