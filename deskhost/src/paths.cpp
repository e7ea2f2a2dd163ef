#include "deskhost/paths.hpp"

#include <cstdlib>

namespace deskhost {
namespace {

std::filesystem::path absolute_from_environment(const char *name) {
    const char *value = std::getenv(name);
    if (value == nullptr) {
        return {};
    }
    std::filesystem::path path{value};
    return path.is_absolute() ? path : std::filesystem::path{};
}

bool is_plain_folder_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

} // namespace

std::expected<std::filesystem::path, std::string> app_local_data_dir(std::string_view identifier) {
    if (!is_plain_folder_name(identifier)) {
        return std::unexpected("invalid application identifier \"" + std::string{identifier} +
                               "\"");
    }
    auto base = absolute_from_environment("XDG_DATA_HOME");
    if (base.empty()) {
        auto home = absolute_from_environment("HOME");
        if (home.empty()) {
            return std::unexpected(std::string{"unable to determine the home folder"});
        }
        base = home / ".local" / "share";
    }
    return base / std::string{identifier};
}

} // namespace deskhost
