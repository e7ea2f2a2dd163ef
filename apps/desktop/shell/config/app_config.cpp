#include "app_config.hpp"

#include <algorithm>
#include <charconv>

namespace tovikin::config {
namespace {

constexpr std::string_view dev_url = "http://localhost:1420";

bool is_label_pattern_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("-_/:*?").contains(c);
}

bool is_host_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

} // namespace

deskhost::WindowConfig pet_window() {
    deskhost::WindowConfig window;
    window.label = "pet";
    window.url = "index.html";
    window.title = std::string(product_name);
    window.width = 400.0;
    window.height = 340.0;
    window.resizable = false;
    window.maximizable = false;
    window.decorations = false;
    window.transparent = true;
    window.background_color = deskhost::Rgba{0, 0, 0, 0};
    window.shadow = false;
    window.always_on_top = true;
    window.skip_taskbar = true;
    window.visible = false;
    return window;
}

deskhost::AppConfig app_config() {
    deskhost::AppConfig config;
    config.product_name = std::string(product_name);
    config.version = std::string(version);
    config.identifier = std::string(identifier);
    config.windows = {pet_window()};
    config.dev_url = std::string(dev_url);
    config.macos_private_api = false;
    config.with_global_page_interface = false;
    return config;
}

std::expected<deskhost::PackageInfo, std::string> package_info() {
    auto parsed = deskhost::SemanticVersion::parse(version);
    if (!parsed) {
        return std::unexpected(parsed.error());
    }
    return deskhost::PackageInfo{
        .name = std::string(product_name),
        .version = std::move(*parsed),
        .authors = "Tovikin",
        .description = "Tovikin桌面陪伴宠物",
        .code_name = "tovikin",
    };
}

deskhost::ContentSecurityPolicy content_security_policy(std::string_view script_digest) {
    deskhost::ContentSecurityPolicy policy;
    policy.directives = {
        {"default-src", {"'self'"}},
        {"img-src", {"'self'", "blob:", "asset:", "http://asset.localhost"}},
        {"style-src", {"'self'", "'unsafe-inline'"}},
        {"connect-src", {"'self'", "ipc:", "http://ipc.localhost"}},
    };
    policy.script_digests = {std::string(script_digest)};
    return policy;
}

deskhost::AccessList access_list() {
    return {.rules = {
                {"plugin:event|listen", {"pet", "settings"}, true},
                {"plugin:event|unlisten", {"pet", "settings"}, true},
                {"plugin:window|start_dragging", {"pet"}, true},
            }};
}

std::expected<void, std::string> check_dev_url(std::string_view url) {
    const auto fail = [url](std::string_view reason) {
        return std::unexpected("invalid development address \"" + std::string(url) +
                               "\": " + std::string(reason));
    };
    std::string_view rest = url;
    if (rest.starts_with("http://")) {
        rest.remove_prefix(7);
    } else if (rest.starts_with("https://")) {
        rest.remove_prefix(8);
    } else {
        return fail("expected http:// or https://");
    }
    const auto authority = rest.substr(0, rest.find('/'));
    const auto colon = authority.find(':');
    const auto host = authority.substr(0, colon);
    if (host.empty() || !std::ranges::all_of(host, is_host_char)) {
        return fail("expected a host name");
    }
    if (colon != std::string_view::npos) {
        const auto port = authority.substr(colon + 1);
        unsigned number = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
        if (port.empty() || error != std::errc{} || end != port.data() + port.size() ||
            number == 0 || number > 65535) {
            return fail("expected a port from 1 to 65535");
        }
    }
    return {};
}

std::expected<void, std::string> check_access_list(const deskhost::AccessList &list) {
    for (const auto &rule : list.rules) {
        for (const auto &pattern : rule.windows) {
            if (pattern.empty() || !std::ranges::all_of(pattern, is_label_pattern_char)) {
                return std::unexpected("invalid window label pattern \"" + pattern + "\" for " +
                                       rule.operation);
            }
        }
    }
    return {};
}

} // namespace tovikin::config
