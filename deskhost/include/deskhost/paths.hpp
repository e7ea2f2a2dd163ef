#pragma once
// Where the host keeps an application's own files.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace deskhost {

// The application-local data folder, $XDG_DATA_HOME/<identifier> or ~/.local/share/<identifier>
// when XDG_DATA_HOME is unset, empty or relative. It is not created here. An error when neither
// XDG_DATA_HOME nor HOME gives an absolute folder, or when the identifier is not one plain folder
// name. Any thread.
[[nodiscard]] std::expected<std::filesystem::path, std::string>
app_local_data_dir(std::string_view identifier);

} // namespace deskhost
