#include "deskhost/paths.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace deskhost {
namespace {

void set_variable(const char *name, const std::optional<std::string> &value) {
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

TEST(AppLocalDataDir, FollowsXdgDataHomeThenHome) {
    struct Case {
        std::optional<std::string> data_home;
        std::optional<std::string> home;
        std::string identifier;
        std::expected<std::filesystem::path, std::string> expected;
    };
    const Case cases[] = {
        {"/data", "/home/u", "com.example.app", std::filesystem::path{"/data/com.example.app"}},
        {std::nullopt, "/home/u", "com.example.app",
         std::filesystem::path{"/home/u/.local/share/com.example.app"}},
        {"", "/home/u", "com.example.app",
         std::filesystem::path{"/home/u/.local/share/com.example.app"}},
        {"relative/data", "/home/u", "com.example.app",
         std::filesystem::path{"/home/u/.local/share/com.example.app"}},
        {std::nullopt, std::nullopt, "com.example.app",
         std::unexpected(std::string{"unable to determine the home folder"})},
        {"/data", "/home/u", "../escape",
         std::unexpected(std::string{"invalid application identifier \"../escape\""})},
        {"/data", "/home/u", "",
         std::unexpected(std::string{"invalid application identifier \"\""})},
    };
    const char *saved_data_home = std::getenv("XDG_DATA_HOME");
    const char *saved_home = std::getenv("HOME");
    const std::optional<std::string> old_data_home =
        saved_data_home ? std::optional<std::string>{saved_data_home} : std::nullopt;
    const std::optional<std::string> old_home =
        saved_home ? std::optional<std::string>{saved_home} : std::nullopt;
    for (const auto &test : cases) {
        set_variable("XDG_DATA_HOME", test.data_home);
        set_variable("HOME", test.home);
        EXPECT_EQ(app_local_data_dir(test.identifier), test.expected)
            << test.data_home.value_or("<unset>") << " " << test.home.value_or("<unset>");
    }
    set_variable("XDG_DATA_HOME", old_data_home);
    set_variable("HOME", old_home);
}

} // namespace
} // namespace deskhost
