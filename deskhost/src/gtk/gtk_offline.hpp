#pragma once
// Keeps pages off the network. Every page comes from the embedded assets through the host's own
// scheme; no page has any server to speak to, and host names such as ipc.localhost resolve to
// this machine, where any local server would answer. The web views block every http, https, ws
// and wss load by a content filter, and neither resolve nor connect to a host ahead of a load.

#include <webkit2/webkit2.h>

#include <expected>
#include <memory>
#include <string>

namespace deskhost::gtk {

struct ContentFilterUnref {
    void operator()(WebKitUserContentFilter *filter) const {
        webkit_user_content_filter_unref(filter);
    }
};
using ContentFilterPtr = std::unique_ptr<WebKitUserContentFilter, ContentFilterUnref>;

// The filter that blocks every load from the network. WebKit compiles it through scratch files in
// GLib's temporary folder, which GLib takes from TMPDIR once, when first asked; so this chooses
// that folder itself. The places, in order: the one TMPDIR names (/tmp when it is unset or
// empty), the runtime folder where XDG_RUNTIME_DIR names one, /tmp. In the first that has room
// for the compile it makes a folder of this process's own, GLib's temporary folder from then on,
// compiles the filter there and removes the folder with all the compile wrote: the filter lives
// on in memory, nothing stays on disk and no other program's file is touched. TMPDIR then names
// that place, for the web and network processes. When no place takes the filter, the error
// names each place tried and why it failed. Before anything asks GLib for its temporary folder
// and before any thread that reads the environment starts (GTK starts some); runs the default
// main context until the filter is compiled, so only before the event loop runs. Main thread.
[[nodiscard]] std::expected<ContentFilterPtr, std::string> network_block_filter();

// Settings of a web view that resolves and connects to no host ahead of a load.
void keep_offline(WebKitSettings *settings);

} // namespace deskhost::gtk
