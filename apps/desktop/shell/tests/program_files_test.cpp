// What a run of the program leaves on disk: with its home, data, cache, configuration and runtime
// folders and the folder it starts in all in one folder of the test's own, a session that shows
// the pet, opens the settings window, saves a preference and quits leaves nothing there but the
// program's two files.

#include "support/program_harness.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>
#include <string>

namespace tovikin::test {
namespace {

// The settings page's background, from the page's style sheet.
constexpr Rgb settings_background{0xff, 0xf9, 0xf1};

// Everything below `folder`, folders included, as paths relative to it.
std::set<std::string> everything_in(const fs::path &folder) {
    std::set<std::string> found;
    for (const auto &entry : fs::recursive_directory_iterator{folder}) {
        found.insert(fs::relative(entry.path(), folder).string());
    }
    return found;
}

TEST(ProgramFilesTest, ARunLeavesNothingButItsTwoFiles) {
    PetSession session(Json{{"noticeSeen", true}},
                       {.tray = SessionOptions::Tray::watched, .confined = true});
    ASSERT_TRUE(session.ready());
    const auto pid = session.program().pid();
    auto &tray = session.status_area();
    auto &desktop = session.desktop();

    // The settings window, a second page, drawn once its background covers most of it.
    ASSERT_TRUE(tray.click(2));
    std::optional<Place> settings;
    ASSERT_TRUE(eventually([&] {
        for (const auto &[window, title] : desktop.windows_of(pid)) {
            if (window != session.pet()) {
                settings = desktop.place(window);
            }
        }
        return settings.has_value();
    })) << testing::PrintToString(desktop.windows_of(pid));
    EXPECT_TRUE(eventually([&] {
        const auto picture = desktop.picture(*settings);
        return count_colour(picture, {0, 0, picture.width, picture.height}, settings_background) >
               picture.width * picture.height / 2;
    })) << saved(desktop.picture(*settings), "settings");
    // Privacy mode on from the menu: the preferences file is saved.
    const auto preferences = data_folder(session.data_home()) / "preferences.json";
    ASSERT_TRUE(tray.click(1));
    EXPECT_TRUE(eventually([&] {
        std::ifstream in(preferences);
        return nlohmann::json::parse(in, nullptr, false).value("privacyMode", false);
    }));
    ASSERT_TRUE(tray.click(5));
    ASSERT_EQ(session.program().exit_status(), 0) << session.program().stderr_text();

    // What the test made: the folders it handed the program, the desktop settings, the
    // program's standard error.
    std::set<std::string> expected = {
        "home",
        "runtime",
        "work",
        "config",
        "config/gtk-3.0",
        "config/gtk-3.0/settings.ini",
        "stderr.txt",
        "data",
        "data/com.vastremolkin.tovikin",
        "data/com.vastremolkin.tovikin/preferences.json",
    };
    std::set<std::string> left;
    for (const auto &path : everything_in(session.folder())) {
        // The graphics driver keeps compiled shaders in the cache folder, as for any program
        // that draws with it.
        if (path == "cache" || path.starts_with("cache/mesa_shader_cache")) {
            continue;
        }
        left.insert(path);
    }
    // The position file comes with a move of the pet, which this run need not have made.
    left.erase("data/com.vastremolkin.tovikin/window-position.json");
    EXPECT_EQ(left, expected);
}

} // namespace
} // namespace tovikin::test
