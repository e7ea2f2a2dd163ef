#pragma once
// The real platform on Linux: GTK 3 windows holding WebKitGTK web views, on X11.

#include "deskhost/backend.hpp"
#include "deskhost/context.hpp"

#include <expected>
#include <memory>
#include <string>

namespace deskhost {

// Opens the display and prepares the web views' shared context, which serves the context's
// embedded assets under a URI scheme named after the product ("Tovikin" → tovikin://localhost/).
// Call it on the thread that will run the application, before other threads start (it sets
// variables in the environment, which the web and network processes inherit: GDK_BACKEND, as the
// host runs through X11 unless the user chose otherwise, LP_NUM_THREADS=0 for the software
// rasterizer, and TMPDIR, the place that took the network filter's compile); an error when no
// display can be opened or the network filter cannot be compiled.
[[nodiscard]] std::expected<std::shared_ptr<Backend>, std::string>
create_gtk_backend(const Context &context);

} // namespace deskhost
