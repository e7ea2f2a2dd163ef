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

// WebKit writes the filter into GLib's temporary folder while it compiles it, and GLib takes that
// folder from TMPDIR once, when first asked. Where TMPDIR names a place that takes no file
// (missing, a file, read-only, full), this names in its stead the first of the user's runtime
// folder and /tmp that does: a variable meant for other programs must not keep the host from
// starting. The choice goes into the environment, so the web processes get a usable folder as
// well. Leaves TMPDIR as it is when no place works; compiling then fails. Before anything asks
// GLib for its temporary folder and before other threads start. Main thread.
void choose_temporary_folder();

// The filter that blocks every load from the network, compiled in GLib's temporary folder in a
// folder of its own that is removed at once: the filter lives on in memory and nothing stays on
// disk. A place that takes a file but not the whole compile (nearly full) is left as it was, the
// compile's scratch files removed, and the filter compiled in the next of the user's runtime
// folder and /tmp that takes it, by this program started again for that alone, whose own
// temporary folder the filter's folder is, since GLib here keeps its first answer; TMPDIR then
// names that place, for the web processes. When no place takes it, the first error. Runs the
// default main context until the filter is compiled, so only before the event loop runs. Main
// thread.
[[nodiscard]] std::expected<ContentFilterPtr, std::string> network_block_filter();

// Settings of a web view that resolves and connects to no host ahead of a load.
void keep_offline(WebKitSettings *settings);

} // namespace deskhost::gtk
