// The running program after the web processes of its windows were killed: the host loads each
// page again, and that load is a recovery, not a start. On a first run the start opened the
// settings window; the user has since gone on typing in another application, so a recovery that
// opened, showed or focused any window of the program would take their keys. What the user has
// switched on meanwhile, such as the pet's state display, is on again after the recovery.

#include "support/program_harness.hpp"

#include "main_loop.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <set>

namespace tovikin::test {
namespace {

using deskhost::test::run_main_loop_until;

// Once the reloaded pet page has sent its menu texts, what is left of its start (asking for
// capture and for the opening) takes moments; this bound is far beyond that on a busy machine.
constexpr std::chrono::seconds rest_of_a_start{10};

// The background of the settings and guide pages, from the page's style sheet.
constexpr Rgb page_colour{0xff, 0xf9, 0xf1};
// The background of the pet's state display, from the same style sheet.
constexpr Rgb state_display_colour{0xff, 0xf8, 0xed};

// Whether `window` shows its page. A web process is killed only once its page is up: WebKit ends
// the whole program when one dies while it is being started.
bool page_drawn(const Desktop &desktop, unsigned long window) {
    const auto place = desktop.place(window);
    if (!place) {
        return false;
    }
    const auto picture = desktop.picture(*place);
    return count_colour(picture, {0, 0, picture.width, picture.height}, page_colour) >
           picture.width * picture.height / 2;
}

// Whether the pet shows its state display, which stands at the window's top right corner: a
// box holding a state's name has some hundreds of pixels of its background.
bool state_display_shown(const PetSession &session) {
    const auto picture = session.pet_picture();
    return count_colour(picture, {picture.width / 2, 0, picture.width, picture.height / 4},
                        state_display_colour) > 100;
}

std::string title(const char *key) {
    return page_facts().menus.at("en").at(key).get<std::string>();
}

// The program's window titled with the page's text `key`, once it is on screen.
std::optional<unsigned long> shown_window(const Desktop &desktop, pid_t pid, const char *key) {
    std::optional<unsigned long> found;
    EXPECT_TRUE(eventually([&] {
        found = desktop.window_titled(pid, title(key));
        return found.has_value();
    })) << testing::PrintToString(desktop.windows_of(pid));
    return found;
}

std::set<unsigned long> windows(const Desktop &desktop, pid_t pid) {
    std::set<unsigned long> found;
    for (const auto &[window, name] : desktop.windows_of(pid)) {
        found.insert(window);
    }
    return found;
}

std::size_t reload_reports(const Program &program) {
    const auto text = program.stderr_text();
    const std::string line = "deskhost: the web process of window `pet` crashed; loading its page "
                             "again";
    std::size_t reports = 0;
    for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        ++reports;
    }
    return reports;
}

// Kills every web process of the program and waits until the pet's page, loaded again, listens to
// the program's events. `marked`, a window of the program, carries a title of the test's own
// meanwhile; the reloaded pet page sends its menu texts once it listens and has its preferences,
// and they give `marked` its own title back.
void reload_pages(PetSession &session, unsigned long marked, const std::string &marked_title) {
    auto &desktop = session.desktop();
    auto &program = session.program();
    const auto pid = program.pid();
    ASSERT_TRUE(eventually([&] { return page_drawn(desktop, marked); }))
        << saved(desktop.picture(desktop.place(marked).value_or(Place{})), "undrawn");
    ASSERT_TRUE(xdotool("set_window --name 'not yet titled again' " + std::to_string(marked)));
    ASSERT_TRUE(eventually([&] { return desktop.windows_of(pid).at(marked) != marked_title; }));

    const auto reloads = reload_reports(program);
    const auto processes = web_processes_of(pid);
    ASSERT_FALSE(processes.empty());
    for (const pid_t process : processes) {
        ASSERT_EQ(kill(process, SIGKILL), 0);
    }
    ASSERT_TRUE(eventually([&] { return reload_reports(program) == reloads + 1; }))
        << program.stderr_text();
    ASSERT_TRUE(eventually([&] {
        const auto now = desktop.windows_of(pid);
        return now.contains(marked) && now.at(marked) == marked_title;
    })) << "the pet's page did not come back: "
        << testing::PrintToString(desktop.windows_of(pid)) << "\n"
        << program.stderr_text();
}

// Reloads the pages while the user types in another application: from the moment the pet's page
// listens again, the rest of its start has moments to open, show or focus a window, and must do
// none of it.
void recover_and_expect_nothing_opened(PetSession &session, unsigned long marked,
                                       const std::string &marked_title) {
    auto &desktop = session.desktop();
    auto &program = session.program();
    const auto pid = program.pid();
    desktop.focus_window_of_another_application();
    const auto typing_in = desktop.focused_window();
    ASSERT_TRUE(typing_in.has_value());
    const auto shown = windows(desktop, pid);

    reload_pages(session, marked, marked_title);
    if (testing::Test::HasFatalFailure()) {
        return;
    }

    const bool disturbed = run_main_loop_until(
        [&] { return desktop.focused_window() != typing_in || windows(desktop, pid) != shown; },
        rest_of_a_start);
    EXPECT_FALSE(disturbed) << "focus on " << testing::PrintToString(desktop.focused_window())
                            << " instead of " << *typing_in << "; windows "
                            << testing::PrintToString(windows(desktop, pid)) << ", before "
                            << testing::PrintToString(shown);
    EXPECT_FALSE(program.ended()) << program.stderr_text();
}

TEST(ProgramReloadTest, AReloadAfterTheWebProcessesEndedOpensShowsAndFocusesNoWindow) {
    // A first run: the notice has not been seen and the keyboard is shown, so the start opens the
    // settings window once capture listens (through X under the test's display).
    PetSession session(Json{{"language", "en"}}, {.tray = SessionOptions::Tray::watched});
    ASSERT_TRUE(session.ready());
    auto &desktop = session.desktop();
    const auto pid = session.program().pid();
    const auto settings = shown_window(desktop, pid, "settingsTitle");
    ASSERT_TRUE(settings.has_value());

    // The settings window still open, the user typing elsewhere: it is neither shown nor focused
    // again.
    recover_and_expect_nothing_opened(session, *settings, title("settingsTitle"));

    // The settings window closed and the guide open: neither window is opened again.
    desktop.close(*settings);
    ASSERT_TRUE(eventually([&] { return !windows(desktop, pid).contains(*settings); }));
    ASSERT_TRUE(session.status_area().click(3));
    const auto guide = shown_window(desktop, pid, "guideTitle");
    ASSERT_TRUE(guide.has_value());
    recover_and_expect_nothing_opened(session, *guide, title("guideTitle"));
}

TEST(ProgramReloadTest, ThePetPageLoadedAgainShowsTheStateDisplayWhileDebugIsTicked) {
    PetSession session(Json{{"noticeSeen", true}, {"language", "en"}},
                       {.tray = SessionOptions::Tray::watched});
    ASSERT_TRUE(session.ready());
    auto &tray = session.status_area();
    auto &desktop = session.desktop();
    const auto pid = session.program().pid();
    constexpr std::size_t debug_entry = 4;
    // The pet's page sends the texts of its language once it listens and has its preferences.
    ASSERT_TRUE(eventually([&] {
        const auto entries = tray.entries();
        return entries.size() > debug_entry && entries[debug_entry].label == title("debug");
    }));
    ASSERT_FALSE(state_display_shown(session)) << saved(session.pet_picture(), "shown at start");
    ASSERT_TRUE(tray.click(debug_entry));
    ASSERT_TRUE(eventually([&] { return state_display_shown(session); }))
        << saved(session.pet_picture(), "not shown");

    // The guide's window tells when the pet's page, loaded again, listens.
    ASSERT_TRUE(tray.click(3));
    const auto guide = shown_window(desktop, pid, "guideTitle");
    ASSERT_TRUE(guide.has_value());
    reload_pages(session, *guide, title("guideTitle"));
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    // Out of the way of the pet's picture.
    desktop.close(*guide);
    ASSERT_TRUE(eventually([&] { return !windows(desktop, pid).contains(*guide); }));

    EXPECT_TRUE(eventually([&] { return state_display_shown(session); }))
        << saved(session.pet_picture(), "not shown again");
    EXPECT_EQ(tray.entries().at(debug_entry).toggle_state, "1");
}

} // namespace
} // namespace tovikin::test
