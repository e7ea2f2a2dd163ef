#include "deskhost/accelerator.hpp"

#include <gtest/gtest.h>

namespace deskhost {
namespace {

struct Valid {
    std::string_view text;
    std::string_view canonical;
};

TEST(Accelerator, ParsesUsualTextsToTheirCanonicalForm) {
    const Valid cases[] = {
        {"CommandOrControl+Alt+P", "Control+Alt+P"},
        {"CmdOrCtrl+Shift+F12", "Control+Shift+F12"},
        {"commandorcontrol+alt+p", "Control+Alt+P"},
        {"Ctrl+Alt+Delete", "Control+Alt+Delete"},
        {"Alt+Control+P", "Control+Alt+P"},
        {"Super+Space", "Super+Space"},
        {"Command+Q", "Super+Q"},
        {"Cmd+Q", "Super+Q"},
        {"Meta+Q", "Super+Q"},
        {"Option+Shift+Tab", "Alt+Shift+Tab"},
        {" Ctrl + Alt + P ", "Control+Alt+P"},
        {"F1", "F1"},
        {"F24", "F24"},
        {"Ctrl+0", "Control+0"},
        {"Ctrl+Plus", "Control+Plus"},
        {"Ctrl+-", "Control+-"},
        {"Ctrl+\\", "Control+\\"},
        {"Ctrl+Return", "Control+Enter"},
        {"Esc", "Escape"},
        {"Shift+PageDown", "Shift+PageDown"},
        {"Alt+num7", "Alt+Num7"},
        {"Ctrl+MediaPlayPause", "Control+MediaPlayPause"},
        {"CONTROL+ALT+SHIFT+SUPER+X", "Control+Alt+Shift+Super+X"},
    };
    for (const auto &[text, canonical] : cases) {
        const auto parsed = Accelerator::parse(text);
        ASSERT_TRUE(parsed.has_value()) << text << ": " << parsed.error();
        EXPECT_EQ(parsed->to_string(), canonical) << text;
        EXPECT_EQ(Accelerator::parse(parsed->to_string()), parsed) << text;
    }
}

TEST(Accelerator, CommandOrControlIsControlAndTheLogoKeyIsSuperOnLinux) {
    const auto both = Accelerator::parse("CommandOrControl+Meta+K");
    ASSERT_TRUE(both.has_value()) << both.error();
    EXPECT_EQ(both->modifiers, Modifiers::control | Modifiers::super);
    EXPECT_EQ(both->key, "K");
    // Two names of one combination are one combination.
    EXPECT_EQ(Accelerator::parse("Ctrl+Alt+P"), Accelerator::parse("Alt+CommandOrControl+p"));
}

TEST(Accelerator, RefusesMalformedTextsWithAReason) {
    const std::string_view cases[] = {
        "",         "   ",         "Ctrl+",
        "+P",       "Ctrl++P",     "Ctrl+Alt",
        "Ctrl",     "Ctrl+Ctrl+P", "Ctrl+CommandOrControl+P",
        "Ctrl+P+Q", "P+Ctrl",      "Ctrl+Hyper+P",
        "Ctrl+Foo", "Ctrl+F0",     "Ctrl+F25",
        "Ctrl+F01", "Ctrl+Num10",  "Ctrl+é",
        "Ctrl+!",
    };
    for (const auto text : cases) {
        const auto parsed = Accelerator::parse(text);
        ASSERT_FALSE(parsed.has_value()) << "accepted: \"" << text << "\"";
        EXPECT_FALSE(parsed.error().empty()) << text;
    }
}

TEST(Accelerator, NamesTheOffendingPart) {
    EXPECT_EQ(Accelerator::parse("Ctrl+Foo").error(),
              "unknown key \"Foo\" in accelerator \"Ctrl+Foo\"");
    EXPECT_EQ(Accelerator::parse("Ctrl+Alt").error(),
              "no key after the modifiers in accelerator \"Ctrl+Alt\"");
    EXPECT_EQ(Accelerator::parse("P+Ctrl").error(),
              "key \"P\" must come last in accelerator \"P+Ctrl\"");
}

} // namespace
} // namespace deskhost
