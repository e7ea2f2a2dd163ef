#include "main.hpp"

#include "app_config.hpp"
#include "assets.hpp"

#include <memory>

namespace tovikin::main {

std::expected<deskhost::Context, std::string> inner() {
    auto package = config::package_info();
    if (!package) {
        return std::unexpected(package.error());
    }
    auto app = config::app_config();
    if (auto checked = config::check_dev_url(app.dev_url); !checked) {
        return std::unexpected(checked.error());
    }
    auto access = config::access_list();
    if (auto checked = config::check_access_list(access); !checked) {
        return std::unexpected(checked.error());
    }
    const auto &embedded = assets::embedded();
    return deskhost::Context{
        .config = std::move(app),
        .assets = std::make_shared<const assets::EmbeddedAssetProvider>(embedded.assets),
        .default_icon = {assets::window_icon_size, assets::window_icon_size,
                         embedded.window_icon_rgba},
        .package = std::move(*package),
        .csp = config::content_security_policy(embedded.script_digest),
        .access = std::move(access),
    };
}

} // namespace tovikin::main
