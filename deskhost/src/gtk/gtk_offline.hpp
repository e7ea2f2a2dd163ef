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

// The filter that blocks every load from the network. Compiled in a temporary folder, which is
// removed before this returns: the filter lives on in memory and nothing stays on disk. Runs the
// default main context until compiled, so only before the event loop runs. Main thread.
[[nodiscard]] std::expected<ContentFilterPtr, std::string> network_block_filter();

// Settings of a web view that resolves and connects to no host ahead of a load.
void keep_offline(WebKitSettings *settings);

} // namespace deskhost::gtk
