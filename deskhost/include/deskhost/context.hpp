#pragma once
// The application context a host is built from: configuration, embedded assets, policy and the
// page access list. Everything here is plain data fixed at build time; nothing changes at run time.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace deskhost {

struct Rgba {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;
    friend bool operator==(const Rgba &, const Rgba &) = default;
};

// A window declared by the configuration. The defaults are the host's own; a configuration states
// only what differs.
struct WindowConfig {
    std::string label = "main";
    std::string url = "index.html";
    std::string title;
    double width = 800.0;
    double height = 600.0;
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> min_width;
    std::optional<double> min_height;
    std::optional<double> max_width;
    std::optional<double> max_height;
    bool create = true;
    bool center = false;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool decorations = true;
    bool transparent = false;
    std::optional<Rgba> background_color;
    bool shadow = true;
    bool always_on_top = false;
    bool always_on_bottom = false;
    bool skip_taskbar = false;
    bool visible = true;
    // Whether the window takes the keyboard focus when it first appears.
    bool focus = true;
    bool focusable = true;
    bool fullscreen = false;
    bool maximized = false;
    bool visible_on_all_workspaces = false;
    bool content_protected = false;
    bool hidden_title = false;
    bool accept_first_mouse = false;
    // Web view settings.
    bool drag_drop_enabled = true;
    bool allow_link_preview = true;
    bool zoom_hotkeys_enabled = false;
    bool private_browsing = false;
    std::optional<std::string> user_agent;
    friend bool operator==(const WindowConfig &, const WindowConfig &) = default;
};

struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string pre_release;
    std::string build;

    [[nodiscard]] static std::expected<SemanticVersion, std::string> parse(std::string_view text);
    [[nodiscard]] std::string to_string() const;
    friend bool operator==(const SemanticVersion &, const SemanticVersion &) = default;
};

struct PackageInfo {
    std::string name;
    SemanticVersion version;
    std::string authors;
    std::string description;
    std::string code_name;
};

struct AppConfig {
    std::string product_name;
    std::string version;
    std::string identifier;
    std::vector<WindowConfig> windows;
    // The address the page is shown from during development; the built program never contacts it.
    std::string dev_url;
    bool macos_private_api = false;
    bool with_global_page_interface = false;
};

struct CspDirective {
    std::string name;
    std::vector<std::string> sources;
};

struct ContentSecurityPolicy {
    std::vector<CspDirective> directives;
    // CSP hash sources ("'sha256-…'") of scripts the host injects; added to the header.
    std::vector<std::string> script_digests;
    // Hash sources of inline scripts in the entry page (none for a page without inline script).
    std::vector<std::string> entry_page_digests;

    // The policy as one header value. The host's script digests join "script-src" (created from
    // "'self'" when absent) for every page; the entry page's own digests only for the entry page.
    [[nodiscard]] std::string header_value(bool entry_page) const;
};

// Which of the host's own operations ("plugin:event|listen", …) a page may call, per window label.
// The program's own commands are not in the list: every window may call them.
struct AccessRule {
    std::string operation;
    // Window label patterns: "*" matches any run of characters, "?" exactly one.
    std::vector<std::string> windows;
    bool local_pages_only = true;
};

struct AccessList {
    std::vector<AccessRule> rules;

    [[nodiscard]] bool allows(std::string_view operation, std::string_view window_label,
                              bool local_page) const;
};

struct Asset {
    std::vector<std::uint8_t> bytes;
    std::string mime_type;
};

// Serves the embedded page files by key ("/index.html", "/assets/index-….js"). Thread-safe.
class AssetProvider {
  public:
    virtual ~AssetProvider() = default;
    [[nodiscard]] virtual std::vector<std::string> keys() const = 0;
    [[nodiscard]] virtual std::expected<Asset, std::string> get(std::string_view key) const = 0;
};

struct Icon {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const std::uint8_t> rgba;
};

struct Context {
    AppConfig config;
    std::shared_ptr<const AssetProvider> assets;
    Icon default_icon;
    PackageInfo package;
    ContentSecurityPolicy csp;
    AccessList access;
};

} // namespace deskhost
