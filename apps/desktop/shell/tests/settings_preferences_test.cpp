#include "settings/preferences.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace tovikin::settings {
namespace {

TEST(PreferencesTest, DefaultsMatchTheTable) {
    const Preferences preferences;
    EXPECT_FALSE(preferences.privacy_mode);
    EXPECT_TRUE(preferences.show_keyboard);
    EXPECT_TRUE(preferences.show_mouse);
    EXPECT_FALSE(preferences.highlight_consent);
    EXPECT_FALSE(preferences.notice_seen);
    EXPECT_EQ(preferences.privacy_shortcut, "CommandOrControl+Alt+P");
    EXPECT_EQ(preferences.coat, 0);
    EXPECT_EQ(preferences.coat_id, "tuxedo");
    EXPECT_EQ(preferences.scale, 1.0f);
    EXPECT_EQ(preferences.sleep_minutes, 5u);
    EXPECT_EQ(preferences.language, "auto");
    EXPECT_FALSE(preferences.left_handed_mouse);
    EXPECT_EQ(tidy(preferences), preferences);
}

TEST(TidyTest, ClampsCoat) {
    for (const auto &[given, expected] : {std::pair<int, int>{0, 0}, {5, 5}, {6, 5}, {255, 5}}) {
        Preferences preferences;
        preferences.coat = static_cast<std::uint8_t>(given);
        EXPECT_EQ(tidy(preferences).coat, expected) << given;
    }
}

TEST(TidyTest, BringsScaleIntoRange) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, float> cases[] = {
        {std::nanf(""), 1.0f}, {inf, 1.0f},   {-inf, 1.0f},  {0.5f, 0.6f},
        {0.0f, 0.6f},          {-0.0f, 0.6f}, {-3.0f, 0.6f}, {2.0f, 1.6f},
        {0.6f, 0.6f},          {1.0f, 1.0f},  {1.6f, 1.6f},  {1.25f, 1.25f},
    };
    for (const auto &[given, expected] : cases) {
        Preferences preferences;
        preferences.scale = given;
        EXPECT_EQ(tidy(preferences).scale, expected) << given;
    }
    // The bounds are exactly the floats nearest to 0.6 and 1.6.
    EXPECT_EQ(static_cast<double>(min_scale), 0.60000002384185791015625);
    EXPECT_EQ(static_cast<double>(max_scale), 1.60000002384185791015625);
}

TEST(TidyTest, BringsSleepMinutesIntoRange) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 1}, {1, 1}, {5, 5}, {120, 120}, {121, 120}, {4294967295u, 120},
    };
    for (const auto &[given, expected] : cases) {
        Preferences preferences;
        preferences.sleep_minutes = given;
        EXPECT_EQ(tidy(preferences).sleep_minutes, expected) << given;
    }
}

TEST(TidyTest, KeepsOnlyWellFormedCoatIds) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "tuxedo"},
        {std::string(24, 'a'), std::string(24, 'a')},
        {std::string(25, 'a'), "tuxedo"},
        {"calico", "calico"},
        {"never-seen-2", "never-seen-2"},
        {"snow_white", "tuxedo"},
        {"snow white", "tuxedo"},
        {"gr\u00e4u", "tuxedo"},
    };
    for (const auto &[given, expected] : cases) {
        Preferences preferences;
        preferences.coat_id = given;
        EXPECT_EQ(tidy(preferences).coat_id, expected) << given;
    }
}

TEST(TidyTest, KeepsOnlyWellFormedLanguages) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "auto"},
        {"de", "de"},
        {"zh-Hans", "zh-Hans"},
        {"pt-BR", "pt-BR"},
        {std::string(12, 'x'), std::string(12, 'x')},
        {std::string(13, 'x'), "auto"},
        {"en_US", "auto"},
        {"xx-YY", "xx-YY"},
        {"\u65e5\u672c", "auto"},
    };
    for (const auto &[given, expected] : cases) {
        Preferences preferences;
        preferences.language = given;
        EXPECT_EQ(tidy(preferences).language, expected) << given;
    }
}

TEST(TidyTest, LeavesFlagsAndShortcutAlone) {
    for (const auto &shortcut : {std::string(), std::string(200, 'K'), std::string("\x01 odd")}) {
        Preferences preferences;
        preferences.privacy_mode = true;
        preferences.show_keyboard = false;
        preferences.show_mouse = false;
        preferences.highlight_consent = true;
        preferences.notice_seen = true;
        preferences.left_handed_mouse = true;
        preferences.privacy_shortcut = shortcut;
        EXPECT_EQ(tidy(preferences), preferences);
    }
}

TEST(TidyTest, IsIdempotent) {
    Preferences preferences;
    preferences.coat = 200;
    preferences.scale = -std::numeric_limits<float>::infinity();
    preferences.sleep_minutes = 0;
    preferences.coat_id = "no way";
    preferences.language = "";
    const Preferences once = tidy(preferences);
    EXPECT_EQ(tidy(once), once);
}

} // namespace
} // namespace tovikin::settings
