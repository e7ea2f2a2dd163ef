#pragma once
// The pointer's position for threads other than the main one, which may not use GDK: asked of the
// X server over a connection that belongs to the calling thread.

#include "deskhost/geometry.hpp"

#include <expected>
#include <string>

namespace deskhost::gtk {

// The pointer on the display of this name, in the desktop's physical pixels. The calling thread
// opens its own connection on first use and keeps it until it ends. Any thread.
[[nodiscard]] std::expected<PhysicalPoint, std::string>
query_pointer(const std::string &display_name);

} // namespace deskhost::gtk
