#include "settings/settings_window.hpp"

#include "settings_test_app.hpp"

namespace tovikin::settings {
namespace {

using deskhost::testing::FakeBackendOperation;
using test_support::poison;
using test_support::TestApp;

const std::string open_failed = "无法打开设置";

TEST(SettingsWindow, IsBuiltWithTheStoredTitleAndTheHostsDefaults) {
    struct Case {
        const char *name;
        std::function<void(const TestApp &)> prepare;
        std::string title;
    };
    const Case cases[] = {
        {"default title", [](const TestApp &) {}, "Tovikin · 设置"},
        {"stored title",
         [](const TestApp &app) { (*app.state().titles.lock())->settings_title = "Settings"; },
         "Settings"},
        {"titles unusable", [](const TestApp &app) { poison(app.state().titles); }, ""},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const TestApp app;
        test.prepare(app);
        ASSERT_TRUE(show_settings(app.app()).has_value());
        deskhost::WindowConfig expected;
        expected.label = "settings";
        expected.url = "index.html?view=settings";
        expected.title = test.title;
        expected.width = 560.0;
        expected.height = 700.0;
        ASSERT_NE(app.window("settings"), nullptr);
        EXPECT_EQ(app.window("settings")->config(), expected);
    }
}

TEST(SettingsWindow, AnOpenWindowIsShownAndFocusedNotBuiltAgain) {
    const TestApp app;
    ASSERT_TRUE(show_settings(app.app()).has_value());
    const auto window = app.window("settings");
    ASSERT_TRUE(window->hide().has_value());
    const int focused = window->focus_count();

    ASSERT_TRUE(show_settings(app.app()).has_value());
    app.settle();
    EXPECT_EQ(app.backend->created_labels(), (std::vector<std::string>{"pet", "settings"}));
    EXPECT_TRUE(window->visible());
    EXPECT_EQ(window->focus_count(), focused + 1);
    EXPECT_EQ(window->center_count(), 0);
}

TEST(SettingsWindow, FailsWithItsOwnTextWhenTheHostCannotBuildIt) {
    const TestApp app;
    app.backend->fail(FakeBackendOperation::create_window, "no display");
    EXPECT_EQ(show_settings(app.app()), std::unexpected(open_failed));
}

TEST(SettingsWindow, DismissClosesTheWindowWithoutWaitingAndIsQuietWithoutOne) {
    const TestApp app;
    EXPECT_TRUE(dismiss_settings(app.app()).has_value());
    EXPECT_EQ(app.backend->created_labels(), std::vector<std::string>{"pet"});

    ASSERT_TRUE(show_settings(app.app()).has_value());
    ASSERT_TRUE(dismiss_settings(app.app()).has_value());
    app.settle();
    EXPECT_TRUE(app.window("settings")->closed());
    EXPECT_FALSE(app.app().get_window("settings").has_value());
    EXPECT_TRUE(dismiss_settings(app.app()).has_value());
}

} // namespace
} // namespace tovikin::settings
