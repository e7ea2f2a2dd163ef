// The shared menu of the running program: a right click on the pet pops it up, and its
// "settings" entry opens the settings window; a language chosen there retitles the tray's menu,
// as a status area reads it over D-Bus, and the settings and keyboard-access guide windows.

#include "support/program_harness.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace tovikin::test {
namespace {

// The six menu texts of `language`, in menu order.
std::vector<std::string> menu_texts(const std::string &language) {
    const auto &texts = page_facts().menus.at(language);
    std::vector<std::string> labels;
    for (const char *key : {"toggle", "privacy", "settings", "guide", "debug", "quit"}) {
        labels.push_back(texts.at(key).get<std::string>());
    }
    return labels;
}

std::string window_title(const std::string &language, const char *key) {
    return page_facts().menus.at(language).at(key).get<std::string>();
}

std::vector<std::string> labels_of(StatusArea &tray) {
    std::vector<std::string> labels;
    for (const auto &entry : tray.entries()) {
        labels.push_back(entry.label);
    }
    return labels;
}

TEST(ProgramMenuTest, TheRightClickMenuOpensSettingsWhoseLanguageRetitlesMenuAndWindows) {
    PetSession session(Json{{"highlightConsent", true}, {"noticeSeen", true}, {"language", "fr"}},
                       {.tray = SessionOptions::Tray::watched});
    ASSERT_TRUE(session.ready());
    auto &tray = session.status_area();
    auto &desktop = session.desktop();
    const auto pid = session.program().pid();
    // The pet's page sends the texts of its language once it has loaded.
    EXPECT_TRUE(eventually([&] { return labels_of(tray) == menu_texts("fr"); }));

    // The guide, opened from the tray's menu.
    ASSERT_TRUE(tray.click(3));
    EXPECT_TRUE(eventually(
        [&] { return desktop.window_titled(pid, window_title("fr", "guideTitle")).has_value(); }));

    // A right click on the pet pops the same menu up at the pointer; its third entry is
    // "settings". Home marks the first entry, also when the pointer already marks one.
    const auto pet = session.pet_place();
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(pet.x + pet.width / 2) + " " +
                        std::to_string(pet.y + pet.height / 2) + " click 3"));
    ASSERT_TRUE(eventually([&] { return desktop.popup_shown(); }));
    ASSERT_TRUE(xdotool("key Home Down Down Return"));
    std::optional<unsigned long> settings;
    ASSERT_TRUE(eventually([&] {
        settings = desktop.window_titled(pid, window_title("fr", "settingsTitle"));
        return settings.has_value();
    })) << "windows: "
        << testing::PrintToString(desktop.windows_of(pid));
    EXPECT_FALSE(desktop.popup_shown());
    const auto place = desktop.place(*settings);
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->width, 560);
    EXPECT_EQ(place->height, 700);

    // The language list is the page's first control once the consent is stored; one step down
    // from "fr" is "de".
    EXPECT_TRUE(eventually([&] { return settings_page_ready(desktop.picture(*place)); }))
        << saved(desktop.picture(*place), "settings");
    ASSERT_TRUE(xdotool("windowfocus --sync " + std::to_string(*settings)));
    ASSERT_TRUE(xdotool("key Tab Down"));

    EXPECT_TRUE(eventually([&] { return labels_of(tray) == menu_texts("de"); }))
        << testing::PrintToString(labels_of(tray));
    EXPECT_TRUE(eventually([&] {
        return desktop.window_titled(pid, window_title("de", "settingsTitle")) == settings &&
               desktop.window_titled(pid, window_title("de", "guideTitle")).has_value();
    })) << testing::PrintToString(desktop.windows_of(pid));
    std::ifstream stored(data_folder(session.data_home()) / "preferences.json");
    EXPECT_EQ(nlohmann::json::parse(stored).value("language", ""), "de");
}

TEST(ProgramMenuTest, ThePetShownFromTheTrayLeavesTheFocusWhereSettingsTakeIt) {
    PetSession session(Json{{"highlightConsent", true}, {"noticeSeen", true}, {"language", "fr"}},
                       {.tray = SessionOptions::Tray::watched});
    ASSERT_TRUE(session.ready());
    auto &tray = session.status_area();
    auto &desktop = session.desktop();
    const auto pet = session.pet();
    ASSERT_TRUE(desktop.start_window_manager());
    // The user types in another application's window.
    desktop.focus_window_of_another_application();
    const auto typing = desktop.window_of_another_application();
    ASSERT_TRUE(eventually([&] { return desktop.focused_window() == typing; }));

    // "Show / Hide" twice: hidden, then shown again.
    ASSERT_TRUE(tray.click(0));
    ASSERT_TRUE(eventually([&] { return !desktop.viewable(pet); }));
    ASSERT_TRUE(tray.click(0));
    ASSERT_TRUE(eventually([&] { return desktop.viewable(pet); }));
    ASSERT_TRUE(desktop.window_manager_caught_up());
    EXPECT_EQ(desktop.focused_window(), typing);

    // Settings, opened and then shown again, take the focus each time.
    const auto settings_focused = [&] {
        const auto focused = desktop.focused_window();
        return focused && desktop.title(*focused) == window_title("fr", "settingsTitle");
    };
    ASSERT_TRUE(tray.click(2));
    EXPECT_TRUE(eventually(settings_focused));
    desktop.focus_window_of_another_application();
    ASSERT_TRUE(eventually([&] { return desktop.focused_window() == typing; }));
    ASSERT_TRUE(tray.click(2));
    EXPECT_TRUE(eventually(settings_focused));
}

} // namespace
} // namespace tovikin::test
