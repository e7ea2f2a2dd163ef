#pragma once
// The page's side of the bridge: the start-up script (startup.js, embedded at build time) and the
// names it shares with the host.

#include <string_view>

namespace deskhost::bridge {

// The whole of startup.js.
extern const std::string_view startup_script;

// The message handler the script posts requests to (window.webkit.messageHandlers.<name>).
inline constexpr std::string_view message_handler_name = "deskhost";

// The global the script defines; the host hands events to its `__deliver(event, payload)`.
inline constexpr std::string_view page_bridge_object = "__TOVIKIN_BRIDGE__";

} // namespace deskhost::bridge
