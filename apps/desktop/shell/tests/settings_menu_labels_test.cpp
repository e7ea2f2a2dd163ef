#include "settings/menu_labels.hpp"

#include "settings/settings_window.hpp"
#include "settings_test_app.hpp"

#include <nlohmann/json.hpp>

namespace tovikin::settings {
namespace {

using deskhost::testing::FakeMenuOperation;
using test_support::poison;
using test_support::TestApp;

const std::string invalid = "菜单文字无效";

const MenuLabels english{"Show/Hide", "Privacy", "Settings…",          "Keyboard access",
                         "Debug",     "Quit",    "Tovikin · Settings", "Tovikin · Keyboard access"};

// The menu texts in menu order: toggle, privacy, settings, input-guide, debug, quit.
std::vector<std::string> menu_texts(const TestApp &app) {
    std::vector<std::string> texts;
    for (const char *id : {"toggle", "privacy", "settings", "input-guide", "debug", "quit"}) {
        texts.push_back(app.item(id)->shown_text());
    }
    return texts;
}

const std::vector<std::string> default_texts{"显示/隐藏桌宠", "隐私模式", "设置…",
                                             "键盘权限说明",  "调试显示", "退出"};
const std::vector<std::string> english_texts{"Show/Hide",       "Privacy", "Settings…",
                                             "Keyboard access", "Debug",   "Quit"};

std::string repeat(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST(SettingsMenuLabels, ReadsExactlyTheEightTexts) {
    using Json = nlohmann::json;
    const Json object = {
        {"toggle", "Show/Hide"},
        {"privacy", "Privacy"},
        {"settings", "Settings…"},
        {"guide", "Keyboard access"},
        {"debug", "Debug"},
        {"quit", "Quit"},
        {"settingsTitle", "Tovikin · Settings"},
        {"guideTitle", "Tovikin · Keyboard access"},
    };
    const Json array = {"Show/Hide", "Privacy", "Settings…",          "Keyboard access",
                        "Debug",     "Quit",    "Tovikin · Settings", "Tovikin · Keyboard access"};
    EXPECT_EQ(read_menu_labels(object), english);
    EXPECT_EQ(read_menu_labels(array), english);

    auto ninth = object;
    ninth["sound"] = "Sound";
    auto missing = object;
    missing.erase("guideTitle");
    auto number = object;
    number["quit"] = 3;
    auto short_array = array;
    short_array.erase(short_array.end() - 1);
    auto long_array = array;
    long_array.push_back("Sound");
    auto null_element = array;
    null_element[0] = nullptr;
    const std::pair<Json, std::string> refused[] = {
        {ninth, "unknown field `sound`, expected one of `toggle`, `privacy`, `settings`, "
                "`guide`, `debug`, `quit`, `settingsTitle`, `guideTitle`"},
        {missing, "missing field `guideTitle`"},
        {number, "invalid type: integer `3`, expected a string for `quit`"},
        {short_array, "invalid length 7, expected struct MenuLabels with 8 elements"},
        {long_array, "invalid length 9, expected struct MenuLabels with 8 elements"},
        {null_element, "invalid type: null, expected a string for `toggle`"},
        {Json("Quit"), "invalid type: string \"Quit\", expected struct MenuLabels"},
        {Json(nullptr), "invalid type: null, expected struct MenuLabels"},
    };
    for (const auto &[value, error] : refused) {
        EXPECT_EQ(read_menu_labels(value), std::unexpected(error)) << value.dump();
    }
}

TEST(SettingsMenuLabels, EachTextHoldsOneToEightyScalarValues) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {repeat("a", 80), true},
        {repeat("a", 81), false},
        {repeat("设", 80), true},
        {repeat("设", 81), false},
        {repeat("🐱", 80), true},
        {repeat("🐱", 81), false},
        {" ", true},
        {"", false},
    };
    const std::vector<std::string MenuLabels::*> fields = {
        &MenuLabels::toggle,         &MenuLabels::privacy,     &MenuLabels::settings,
        &MenuLabels::guide,          &MenuLabels::debug,       &MenuLabels::quit,
        &MenuLabels::settings_title, &MenuLabels::guide_title,
    };
    for (const auto &test : cases) {
        for (const auto field : fields) {
            const TestApp app;
            app.build_tray();
            app.open_window("settings");
            app.open_window("permissions");
            MenuLabels labels = english;
            labels.*field = test.text;
            const auto result = set_menu_labels(app.app(), labels);
            SCOPED_TRACE(test.text);
            if (test.valid) {
                EXPECT_TRUE(result.has_value());
                continue;
            }
            // Nothing changes, not even the valid texts.
            EXPECT_EQ(result, std::unexpected(invalid));
            EXPECT_EQ(menu_texts(app), default_texts);
            EXPECT_EQ(app.window("settings")->titles().size(), 1u);
            EXPECT_EQ(app.window("permissions")->titles().size(), 1u);
            EXPECT_EQ((*app.state().titles.lock())->settings_title, Titles{}.settings_title);
            EXPECT_EQ((*app.state().titles.lock())->guide_title, Titles{}.guide_title);
        }
    }
}

TEST(SettingsMenuLabels, ReachTheMenuTheOpenWindowsAndLaterWindows) {
    struct Case {
        const char *name;
        bool tray;
        std::function<void(const TestApp &)> prepare;
        std::vector<std::string> texts;
        bool titles_stored;
    };
    const Case cases[] = {
        {"all", true, [](const TestApp &) {}, english_texts, true},
        {"before the tray exists", false, [](const TestApp &) {}, {}, true},
        {"menu lock unusable", true, [](const TestApp &app) { poison(app.state().tray_items); },
         default_texts, true},
        {"texts cannot be set", true,
         [](const TestApp &app) {
             app.backend->menus()->fail(FakeMenuOperation::set_text, "gone");
         },
         default_texts, true},
        {"titles lock unusable", true, [](const TestApp &app) { poison(app.state().titles); },
         english_texts, false},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const TestApp app;
        if (test.tray) {
            app.build_tray();
            ASSERT_TRUE(app.item("privacy")->set_checked(true).has_value());
        }
        app.open_window("settings");
        app.open_window("permissions");
        test.prepare(app);

        ASSERT_TRUE(set_menu_labels(app.app(), english).has_value());
        if (test.tray) {
            EXPECT_EQ(menu_texts(app), test.texts);
            EXPECT_TRUE(app.item("privacy")->shown_checked());
            EXPECT_FALSE(app.item("debug")->shown_checked());
        }
        EXPECT_EQ(app.window("settings")->title(), "Tovikin · Settings");
        EXPECT_EQ(app.window("permissions")->title(), "Tovikin · Keyboard access");

        ASSERT_TRUE(app.window("settings")->close().has_value());
        app.settle();
        ASSERT_TRUE(show_settings(app.app()).has_value());
        EXPECT_EQ(app.window("settings")->title(), test.titles_stored ? "Tovikin · Settings" : "");
        if (test.titles_stored) {
            EXPECT_EQ((*app.state().titles.lock())->guide_title, "Tovikin · Keyboard access");
        }
    }
}

TEST(SettingsPetMenu, PopsTheTrayMenuUpOverTheCallingWindow) {
    struct Case {
        const char *name;
        bool tray;
        std::function<void(const TestApp &)> prepare;
        std::expected<void, std::string> result;
        std::vector<std::string> popups;
    };
    const Case cases[] = {
        {"from the settings window", true, [](const TestApp &) {}, {}, {"settings"}},
        {"before the tray exists",
         false,
         [](const TestApp &) {},
         std::unexpected(std::string("菜单不可用")),
         {}},
        {"menu lock unusable",
         true,
         [](const TestApp &app) { poison(app.state().tray_items); },
         std::unexpected(std::string("菜单不可用")),
         {}},
        {"the menu cannot pop up",
         true,
         [](const TestApp &app) { app.backend->menus()->fail(FakeMenuOperation::popup, "busy"); },
         std::unexpected(std::string("无法打开菜单")),
         {}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const TestApp app;
        if (test.tray) {
            app.build_tray();
        }
        app.open_window("settings");
        test.prepare(app);
        const auto calling = app.app().get_window("settings");
        ASSERT_TRUE(calling.has_value());
        EXPECT_EQ(show_pet_menu(app.app(), *calling), test.result);
        EXPECT_EQ(app.backend->menus()->popups(), test.popups);
    }
}

} // namespace
} // namespace tovikin::settings
