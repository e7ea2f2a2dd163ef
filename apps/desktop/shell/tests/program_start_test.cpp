// The built program started for real on a display of its own (Xvfb, a compositor, a private
// session bus), as a user would start it: its window, its exit statuses and its tray over D-Bus.

#include "main_loop.hpp"
#include "support/filter_files.hpp"
#include "support/program_harness.hpp"
#include "support/small_file_system.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tovikin::test {
namespace {

using deskhost::test::MenuEntry;
using deskhost::test::run_main_loop_until;
using deskhost::test::text_of;
using deskhost::test::Variant;
using deskhost::test_support::environment_value_of;
using deskhost::test_support::filter_files_added;
using deskhost::test_support::filter_files_in;
using deskhost::test_support::network_processes_of;
using deskhost::test_support::SmallFileSystem;

// The environment of a program whose data, home and cache lie in `folder`, and its runtime
// folder ("runtime", made private) when `runtime_folder` holds.
Environment home_environment(const fs::path &folder, bool runtime_folder) {
    const auto home = folder / "home";
    const auto runtime = folder / "runtime";
    fs::create_directories(home);
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    auto changes = environment(folder / "data");
    changes["HOME"] = home.string();
    changes["XDG_CACHE_HOME"] = (home / ".cache").string();
    changes["XDG_RUNTIME_DIR"] =
        runtime_folder ? std::optional<std::string>(runtime.string()) : std::nullopt;
    return changes;
}

// Expects the pet's window to come up with the program still running.
void expect_pet_window_up(Program &program, const Desktop &desktop) {
    EXPECT_TRUE(eventually([&] {
        return program.ended() || desktop.window_titled(program.pid(), "Tovikin");
    })) << program.stderr_text();
    EXPECT_FALSE(program.ended()) << program.stderr_text();
}

TEST(ProgramStartTest, StartsAndShowsThePetWindow) {
    const TempFolder folder;
    Program program(folder.path(), environment(folder.path() / "data"));
    const Desktop desktop;
    expect_pet_window_up(program, desktop);
    EXPECT_TRUE(fs::is_directory(folder.path() / "data" / "com.vastremolkin.tovikin"));
}

TEST(ProgramStartTest, StartsInAWaylandSessionThroughX11) {
    const TempFolder folder;
    auto changes = environment(folder.path() / "data");
    changes["WAYLAND_DISPLAY"] = "wayland-0";
    changes["XDG_SESSION_TYPE"] = "wayland";
    Program program(folder.path(), changes);
    const Desktop desktop;
    expect_pet_window_up(program, desktop);
}

TEST(ProgramStartTest, ThePetIsCentredOrRestoredAtTheSizeOfItsScale) {
    struct Case {
        std::string_view name;
        double scale;
        std::optional<std::string> saved_position;
        Place place;
    };
    // The display is 1280 × 800; the window is 400 × 340 at scale 1.
    const Case cases[] = {
        {"scale 1.6, centred", 1.6, std::nullopt, {320, 128, 640, 544}},
        {"scale 0.6, centred", 0.6, std::nullopt, {520, 298, 240, 204}},
        {"scale 1.6, restored", 1.6, R"({"x":100,"y":80})", {100, 80, 640, 544}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const TempFolder folder;
        const auto data_home = folder.path() / "data";
        store_preferences(data_home, Json{{"scale", test.scale}});
        if (test.saved_position) {
            std::ofstream(data_folder(data_home) / "window-position.json") << *test.saved_position;
        }
        Program program(folder.path(), environment(data_home));
        const Desktop desktop;
        // The pet's size follows the scale in any case; its place is read once it has that size.
        std::optional<Place> place;
        EXPECT_TRUE(eventually([&] {
            const auto pet = desktop.window_titled(program.pid(), "Tovikin");
            place = pet ? desktop.place(*pet) : std::nullopt;
            return program.ended() || (place && place->width == test.place.width &&
                                       place->height == test.place.height);
        })) << program.stderr_text();
        ASSERT_FALSE(program.ended()) << program.stderr_text();
        EXPECT_EQ(place, test.place);
    }
}

std::string file_text(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ProgramStartTest, AnUnusableTemporaryFolderNeitherKeepsThePetAwayNorLeavesAFolder) {
    enum class Temporary { missing, file, small };
    struct Case {
        std::string_view name;
        Temporary temporary;
        // The room left on a small file system.
        std::uintmax_t room;
        // Without one, GLib has the user's cache folder stand in for it.
        bool runtime_folder;
    };
    const Case cases[] = {
        {"TMPDIR a missing folder", Temporary::missing, 0, true},
        {"TMPDIR a file, without a runtime folder", Temporary::file, 0, false},
        // Room for one page of a tmpfs, where the filter's compile writes two files at once.
        {"TMPDIR a file system with 4 KiB left", Temporary::small, 4096, true},
        {"TMPDIR a full file system, without a runtime folder", Temporary::small, 0, false},
    };
    for (const auto &[name, temporary, room, runtime_folder] : cases) {
        SCOPED_TRACE(name);
        const TempFolder folder;
        auto changes = home_environment(folder.path(), runtime_folder);
        const auto temporary_folder = folder.path() / "temporary";
        std::optional<SmallFileSystem> small;
        if (temporary == Temporary::file) {
            std::ofstream(temporary_folder) << "not a folder";
        } else if (temporary == Temporary::small) {
            small.emplace(temporary_folder, SmallFileSystem::Access::read_write, room);
            if (!small->failure().empty()) {
                GTEST_SKIP() << "no small file system of the test's own can be had here: "
                             << small->failure();
            }
        }
        changes["TMPDIR"] = temporary_folder.string();
        const auto before = filter_files_in("/tmp");
        Program program(folder.path(), changes);
        const Desktop desktop;
        expect_pet_window_up(program, desktop);
        // The web and network processes get the folder that took the network filter.
        const fs::path taken = runtime_folder ? folder.path() / "runtime" : "/tmp";
        std::vector<pid_t> web_processes;
        std::vector<pid_t> network_processes;
        EXPECT_TRUE(eventually([&] {
            web_processes = web_processes_of(program.pid());
            network_processes = network_processes_of(program.pid());
            return program.ended() || (!web_processes.empty() && !network_processes.empty());
        }));
        for (const auto &processes : {web_processes, network_processes}) {
            for (const auto process : processes) {
                EXPECT_EQ(environment_value_of(process, "TMPDIR"), taken.string());
            }
        }
        EXPECT_EQ(filter_files_in(temporary_folder), std::set<std::string>{});
        EXPECT_EQ(filter_files_in(folder.path() / "runtime"), std::set<std::string>{});
        EXPECT_EQ(filter_files_in(folder.path() / "home" / ".cache"), std::set<std::string>{});
        EXPECT_EQ(filter_files_added("/tmp", before), std::set<std::string>{});
    }
}

// The program reads no variable of its own: one named as the host's would be, set in the user's
// environment to anything, leaves the start as any other and the folder it names untouched.
TEST(ProgramStartTest, NoVariableOfTheEnvironmentMakesTheStartAnythingElse) {
    enum class Value { folder_with_a_file, missing_folder, empty };
    struct Case {
        std::string_view name;
        Value value;
        bool display;
    };
    const Case cases[] = {
        {"a folder holding a file of the filter's name", Value::folder_with_a_file, true},
        {"a missing folder", Value::missing_folder, true},
        {"an empty value", Value::empty, true},
        {"a folder, without a display", Value::folder_with_a_file, false},
    };
    for (const auto &[name, value, display] : cases) {
        SCOPED_TRACE(name);
        const TempFolder folder;
        const auto named = folder.path() / "named";
        const auto users_file = named / "ContentRuleList-network";
        auto changes = environment(folder.path() / "data");
        if (value == Value::folder_with_a_file) {
            fs::create_directory(named);
            std::ofstream(users_file) << "the user's own";
        }
        changes["DESKHOST_NETWORK_FILTER_FOLDER"] = value == Value::empty ? ""
                                                    : value == Value::missing_folder
                                                        ? (named / "below").string()
                                                        : named.string();
        if (!display) {
            changes["DISPLAY"] = std::nullopt;
            changes["WAYLAND_DISPLAY"] = std::nullopt;
        }
        Program program(folder.path(), changes);
        if (display) {
            const Desktop desktop;
            expect_pet_window_up(program, desktop);
        } else {
            EXPECT_EQ(program.exit_status(), 101);
            EXPECT_NE(program.stderr_text().find(
                          "Tovikin启动失败: unable to open the X11 display (DISPLAY is not set)\n"),
                      std::string::npos)
                << program.stderr_text();
        }
        if (value == Value::folder_with_a_file) {
            EXPECT_EQ(file_text(users_file), "the user's own");
            EXPECT_EQ(std::distance(fs::directory_iterator{named}, fs::directory_iterator{}), 1);
        }
        EXPECT_EQ(fs::exists(named), value == Value::folder_with_a_file);
    }
}

TEST(ProgramStartTest, EndsWith101WhenItCannotStart) {
    const TempFolder folder;
    std::ofstream(folder.path() / "file") << "not a folder";
    struct Case {
        std::string_view name;
        std::map<std::string, std::optional<std::string>> changes;
        std::string_view report;
    };
    auto unwritable = environment(folder.path() / "file");
    auto no_display = environment(folder.path() / "data");
    no_display["DISPLAY"] = std::nullopt;
    no_display["WAYLAND_DISPLAY"] = std::nullopt;
    auto only_wayland = no_display;
    only_wayland["WAYLAND_DISPLAY"] = "wayland-0";
    const Case cases[] = {
        {"the data folder cannot be created", unwritable,
         "Failed to setup app: error encountered during setup hook: "},
        {"no display", no_display,
         "Tovikin启动失败: unable to open the X11 display (DISPLAY is not set)\n"},
        {"only a Wayland display", only_wayland,
         "Tovikin启动失败: unable to open the X11 display (DISPLAY is not set; in a Wayland "
         "session the program needs XWayland)\n"},
    };
    for (const auto &[name, changes, report] : cases) {
        SCOPED_TRACE(name);
        Program program(folder.path(), changes);
        EXPECT_EQ(program.exit_status(), 101);
        EXPECT_NE(program.stderr_text().find(report), std::string::npos) << program.stderr_text();
    }
}

TEST(ProgramStartTest, TheTrayItemAndItsMenuAreSeenOverDBusAndQuitEndsWithZero) {
    auto watcher = deskhost::test::FakeStatusNotifierWatcher::start();
    ASSERT_TRUE(watcher.has_value()) << watcher.error();
    const TempFolder folder;
    fs::create_directories(folder.path() / "data" / "com.vastremolkin.tovikin");
    std::ofstream(folder.path() / "data" / "com.vastremolkin.tovikin" / "preferences.json")
        << R"({"privacyMode": true})";
    Program program(folder.path(), environment(folder.path() / "data"));
    const Desktop desktop;
    ASSERT_TRUE(run_main_loop_until([&] {
        return program.ended() ||
               (!(*watcher)->items().empty() && desktop.window_titled(program.pid(), "Tovikin"));
    })) << program.stderr_text();
    ASSERT_FALSE(program.ended()) << program.stderr_text();

    const auto item = (*watcher)->items().front();
    const auto bus_name = item.substr(0, item.find('/'));
    const auto call = [&](const std::string &path, const char *interface, const char *method,
                          GVariant *parameters) {
        return deskhost::test::call_method((*watcher)->connection(), bus_name, path, interface,
                                           method, parameters);
    };
    const auto all = call(item.substr(item.find('/')), "org.freedesktop.DBus.Properties", "GetAll",
                          g_variant_new("(s)", "org.kde.StatusNotifierItem"));
    ASSERT_TRUE(all.has_value()) << all.error();
    const Variant properties(g_variant_get_child_value(all->get(), 0));
    EXPECT_EQ(text_of(properties.get(), "Id"), "tovikin-tray");
    EXPECT_EQ(text_of(properties.get(), "Title"), "Tovikin");

    const auto menu = text_of(properties.get(), "Menu");
    std::vector<MenuEntry> entries;
    // The menu is published a moment after the item itself.
    EXPECT_TRUE(run_main_loop_until([&] {
        const auto layout = call(menu, "com.canonical.dbusmenu", "GetLayout",
                                 g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
        entries = layout ? deskhost::test::menu_entries(layout->get()) : std::vector<MenuEntry>{};
        return entries.size() == 6;
    }));
    ASSERT_EQ(entries.size(), 6U);
    const std::vector<std::string> labels = {
        "显示 / 隐藏Tovikin", "隐私模式",         "设置…",
        "键盘监听与权限说明", "调试：显示状态名", "退出Tovikin"};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].label, labels[i]);
        EXPECT_EQ(entries[i].toggle_type, i == 1 || i == 4 ? "checkmark" : "<missing>") << i;
    }
    EXPECT_EQ(entries[1].toggle_state, "1");
    EXPECT_EQ(entries[4].toggle_state, "0");

    const auto click = [&](const MenuEntry &entry) {
        return call(menu, "com.canonical.dbusmenu", "Event",
                    g_variant_new("(isvu)", entry.id, "clicked", g_variant_new_int32(0), 0U));
    };
    const auto shown = click(entries[0]);
    ASSERT_TRUE(shown.has_value()) << shown.error();
    EXPECT_TRUE(
        run_main_loop_until([&] { return !desktop.window_titled(program.pid(), "Tovikin"); }));
    // The answer to the click is written out before the program ends.
    const auto quit = click(entries[5]);
    ASSERT_TRUE(quit.has_value()) << quit.error();
    EXPECT_EQ(program.exit_status(), 0) << program.stderr_text();
}

TEST(ProgramStartTest, TheTrayIconLeavesNoFileHoweverTheProgramEnds) {
    const auto tray_image = file_text(TOVIKIN_TRAY_PNG);
    ASSERT_FALSE(tray_image.empty());
    struct Case {
        std::string_view name;
        // The signal that ends the program; none: the menu's "quit".
        int signal;
        // Without a runtime folder the user's cache folder stands in for it.
        bool runtime_folder;
    };
    const Case cases[] = {
        {"quit from the menu", 0, true},
        {"SIGTERM, as at logout, without a runtime folder", SIGTERM, false},
        {"SIGKILL, as in a crash", SIGKILL, true},
    };
    for (const auto &[name, signal, runtime_folder] : cases) {
        SCOPED_TRACE(name);
        const TempFolder folder;
        const auto runtime = folder.path() / "runtime";
        StatusArea tray;
        Program program(folder.path(), home_environment(folder.path(), runtime_folder));
        // The icon is made with the item that the status area takes.
        ASSERT_TRUE(tray.wait_for_menu()) << program.stderr_text();
        if (signal == 0) {
            ASSERT_TRUE(tray.click(5));
            EXPECT_EQ(program.exit_status(), 0) << program.stderr_text();
        } else {
            ASSERT_EQ(kill(program.pid(), signal), 0);
            (void)program.exit_status();
            ASSERT_TRUE(program.ended());
        }
        for (const auto &entry : fs::recursive_directory_iterator(runtime)) {
            ADD_FAILURE() << "left in the runtime folder: " << entry.path();
        }
        for (const auto &entry : fs::recursive_directory_iterator(folder.path())) {
            EXPECT_FALSE(entry.is_regular_file() && file_text(entry.path()) == tray_image)
                << "the tray image is left in " << entry.path();
        }
    }
}

} // namespace
} // namespace tovikin::test
