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

// The filter that blocks every load from the network, compiled in the first place that takes it:
// the folder TMPDIR names (/tmp when unset), else the user's runtime folder, else /tmp. A place
// that is missing, a file, read-only, full or too nearly full for the compile is left as it was
// and the next one tried; when none takes it, the first one's error.
//
// WebKit writes scratch files of the compile into GLib's temporary folder, which GLib takes from
// TMPDIR once per process and keeps. So each try compiles in a process of its own, this program
// started again, whose temporary folder is a private folder in the place, and this process reads
// the compiled filter from there; the folder, scratch files and all, is removed after each try. The
// filter lives on in memory and nothing stays on disk.
//
// Where the place that took it is not the one TMPDIR named, TMPDIR names it from then on, so the
// web processes get a usable folder as well (and GLib here, when nothing asked it before). Runs
// the default main context until the filter is read, so only before the event loop runs. Main
// thread.
[[nodiscard]] std::expected<ContentFilterPtr, std::string> network_block_filter();

// Settings of a web view that resolves and connects to no host ahead of a load.
void keep_offline(WebKitSettings *settings);

} // namespace deskhost::gtk
