// The pet window's place against the window manager: wherever the program put it or the user
// left it, the pet stays there when it starts, when it is shown again from the menu (also after
// its size changed, after the window manager minimized it, and after a window manager took it in
// again) and from one start to the next; its position file changes only when the window really
// moves. Under openbox and xfwm4.

#include "support/program_harness.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace tovikin::test {
namespace {

// The tray menu's entries, in menu order.
constexpr std::size_t toggle_entry = 0;
constexpr std::size_t settings_entry = 2;
constexpr std::size_t quit_entry = 5;

// With the question about key highlighting answered, the settings page's first list is the
// language's, the third the size's.
Json answered_preferences() {
    return {{"noticeSeen", true}, {"highlightConsent", true}, {"language", "en"}};
}

std::string position_text(int x, int y) {
    return R"({"x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(y) + "}";
}

std::string position_file_text(const PetSession &session) {
    std::ifstream in(data_folder(session.data_home()) / "window-position.json");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program started under `manager` with the pet left at (`x`, `y`) by an earlier run.
SessionOptions placed(WindowManager manager, int x, int y) {
    SessionOptions options;
    options.tray = SessionOptions::Tray::watched;
    options.saved_position = position_text(x, y);
    options.window_manager = manager;
    return options;
}

// The pet comes to be at (`x`, `y`) on the screen, and its position file says so: the program
// may still be busy with what the window manager did.
void expect_at(const PetSession &session, int x, int y) {
    const auto at = [&] {
        const auto place = session.pet_place();
        return place.x == x && place.y == y && position_file_text(session) == position_text(x, y);
    };
    EXPECT_TRUE(eventually(at)) << "the pet is at " << session.pet_place().x << ", "
                                << session.pet_place().y << "; its file holds "
                                << position_file_text(session);
}

// Clicks "Show / Hide" and waits until the pet is shown or hidden, as `shown` says, and the window
// manager has done with it.
[[nodiscard]] bool toggle(PetSession &session, bool shown) {
    auto &desktop = session.desktop();
    return session.status_area().click(toggle_entry) &&
           eventually([&] { return desktop.viewable(session.pet()) == shown; }) &&
           desktop.window_manager_caught_up();
}

// The settings window, opened from the tray, once its page shows the stored preferences.
[[nodiscard]] std::optional<unsigned long> open_settings(PetSession &session) {
    auto &desktop = session.desktop();
    const auto title = page_facts().menus.at("en").at("settingsTitle").get<std::string>();
    std::optional<unsigned long> settings;
    const bool drawn = session.status_area().click(settings_entry) && eventually([&] {
                           settings = desktop.window_titled(session.program().pid(), title);
                           const auto place = settings ? desktop.place(*settings) : std::nullopt;
                           if (!place) {
                               return false;
                           }
                           return settings_page_ready(desktop.picture(*place));
                       });
    return drawn ? settings : std::nullopt;
}

// Picks the next larger size in the settings window.
[[nodiscard]] bool choose_larger_size(const Desktop &desktop, unsigned long settings) {
    // A click on the page's margin leaves no list with the keyboard focus, so the keys start
    // from the page's first list.
    const auto place = desktop.place(settings);
    return place && xdotool("windowfocus --sync " + std::to_string(settings)) &&
           xdotool("mousemove " + std::to_string(place->x + 4) + " " +
                   std::to_string(place->y + 4) + " click 1") &&
           xdotool("key Tab Tab Tab Down");
}

[[nodiscard]] bool pet_width_becomes(PetSession &session, int width) {
    return eventually([&] { return session.pet_place().width == width; }) &&
           session.desktop().window_manager_caught_up();
}

// The states the window manager gives the pet besides the keyboard focus.
std::vector<std::string> states_but_focus(const Desktop &desktop, unsigned long window) {
    auto states = desktop.states(window);
    std::erase(states, "_NET_WM_STATE_FOCUSED");
    return states;
}

class ProgramPlaceTest : public testing::TestWithParam<WindowManager> {};

// Places the position rules accept although part of the window lies beyond the screen's edge
// (the 1280 × 800 screen, the 400 × 340 window): the user can drag the pet there.
TEST_P(ProgramPlaceTest, APlacePartlyOffTheScreenHoldsAtStartAndThroughShowAndHide) {
    struct Place {
        int x;
        int y;
    };
    for (const auto [x, y] : {Place{440, 520}, Place{900, 560}, Place{0, -40}}) {
        SCOPED_TRACE(position_text(x, y));
        PetSession session(answered_preferences(), placed(GetParam(), x, y));
        ASSERT_TRUE(session.ready());
        ASSERT_TRUE(session.desktop().window_manager_caught_up());
        expect_at(session, x, y);
        ASSERT_TRUE(toggle(session, false));
        ASSERT_TRUE(toggle(session, true));
        expect_at(session, x, y);
    }
}

TEST_P(ProgramPlaceTest, ShowAndHideAfterASizeChangeKeepThePlace) {
    PetSession session(answered_preferences(), placed(GetParam(), 400, 200));
    ASSERT_TRUE(session.ready());
    const auto settings = open_settings(session);
    ASSERT_TRUE(settings.has_value());

    // Larger while shown, then hidden and shown again.
    ASSERT_TRUE(choose_larger_size(session.desktop(), *settings));
    ASSERT_TRUE(pet_width_becomes(session, 500));
    expect_at(session, 400, 200);
    ASSERT_TRUE(toggle(session, false));
    ASSERT_TRUE(toggle(session, true));
    expect_at(session, 400, 200);

    // Larger again while hidden, then shown. The size is saved at once; a hidden window takes
    // it when it is shown.
    ASSERT_TRUE(toggle(session, false));
    ASSERT_TRUE(choose_larger_size(session.desktop(), *settings));
    ASSERT_TRUE(eventually([&] {
        std::ifstream in(data_folder(session.data_home()) / "preferences.json");
        return Json::parse(in, nullptr, false).value("scale", 0.0) == 1.5;
    }));
    ASSERT_TRUE(toggle(session, true));
    ASSERT_TRUE(pet_width_becomes(session, 600));
    expect_at(session, 400, 200);
}

TEST_P(ProgramPlaceTest, AMinimizedPetComesBackFromShowAtItsPlaceWithoutTakingTheFocus) {
    PetSession session(answered_preferences(), placed(GetParam(), 400, 200));
    ASSERT_TRUE(session.ready());
    auto &desktop = session.desktop();
    const auto pet = session.pet();
    const auto states = states_but_focus(desktop, pet);
    // The user types in another application's window.
    desktop.focus_window_of_another_application();
    const auto typing = desktop.window_of_another_application();
    ASSERT_TRUE(eventually([&] { return desktop.focused_window() == typing; }));

    ASSERT_TRUE(xdotool("windowminimize " + std::to_string(pet)));
    ASSERT_TRUE(eventually([&] { return desktop.minimized(pet) && !desktop.viewable(pet); }));

    // A minimized pet counts as hidden: one click shows it again, in its normal state, kept
    // above the others and off the task bar as before.
    ASSERT_TRUE(toggle(session, true));
    EXPECT_FALSE(desktop.minimized(pet));
    EXPECT_EQ(states_but_focus(desktop, pet), states);
    EXPECT_EQ(desktop.focused_window(), typing);
    expect_at(session, 400, 200);

    // And it hides and shows as any other time.
    ASSERT_TRUE(toggle(session, false));
    ASSERT_TRUE(toggle(session, true));
    expect_at(session, 400, 200);
}

// While a window manager takes the window in, it may hold it in a frame of its own at another
// place for a moment: none of that reaches the position file.
TEST_P(ProgramPlaceTest, EveryStartKeepsTheSavedPlace) {
    constexpr int starts = 12;
    PetSession session(answered_preferences(), placed(GetParam(), 300, 200));
    for (int start = 1; start <= starts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        ASSERT_TRUE(session.ready());
        ASSERT_TRUE(session.desktop().window_manager_caught_up());
        expect_at(session, 300, 200);
        ASSERT_TRUE(session.status_area().click(quit_entry));
        ASSERT_EQ(session.program().exit_status(), 0) << session.program().stderr_text();
        if (start < starts) {
            session.restart();
        }
    }
}

// Each save puts a new file in the old one's place: the same file is a file not written since.
std::optional<ino_t> position_file_identity(const PetSession &session) {
    struct stat status {};
    const auto path = data_folder(session.data_home()) / "window-position.json";
    return stat(path.c_str(), &status) == 0 ? std::optional{status.st_ino} : std::nullopt;
}

// A window manager that replaces another, or restarts, takes in the running pet and holds it in a
// frame of its own for a moment: the pet keeps its place, its file stays as it was, and Show /
// Hide afterwards shows it there.
TEST_P(ProgramPlaceTest, APetTheWindowManagerTakesInAgainKeepsItsPlace) {
    const auto taker = GetParam();
    const auto other =
        taker == WindowManager::openbox ? WindowManager::xfwm4 : WindowManager::openbox;
    // Who takes the pet in, in turn; none for openbox's restart.
    std::vector<std::optional<WindowManager>> turns{taker, other, taker};
    if (taker == WindowManager::openbox) {
        turns.insert(turns.end(), 3, std::nullopt);
    }
    struct Place {
        int x;
        int y;
    };
    for (const auto [x, y] : {Place{440, 520}, Place{900, 560}}) {
        SCOPED_TRACE(position_text(x, y));
        PetSession session(answered_preferences(), placed(other, x, y));
        ASSERT_TRUE(session.ready());
        auto &desktop = session.desktop();
        ASSERT_TRUE(desktop.window_manager_caught_up());
        expect_at(session, x, y);
        const auto file = position_file_identity(session);
        for (const auto &manager : turns) {
            SCOPED_TRACE(manager ? manager == WindowManager::openbox ? "openbox replaces xfwm4"
                                                                     : "xfwm4 replaces openbox"
                                 : "openbox restarts");
            ASSERT_TRUE(manager ? desktop.replace_window_manager(*manager, session.pet())
                                : desktop.restart_window_manager(session.pet()));
            expect_at(session, x, y);
            EXPECT_EQ(position_file_identity(session), file);
        }
        ASSERT_TRUE(toggle(session, false));
        ASSERT_TRUE(toggle(session, true));
        expect_at(session, x, y);
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ProgramPlaceTest,
                         testing::Values(WindowManager::openbox, WindowManager::xfwm4),
                         [](const testing::TestParamInfo<WindowManager> &info) {
                             return info.param == WindowManager::openbox ? "openbox" : "xfwm4";
                         });

} // namespace
} // namespace tovikin::test
