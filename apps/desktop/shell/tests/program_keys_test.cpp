// Keys typed into another application reach the pet of the running program, as its picture on
// the screen shows: a paw strikes the keyboard's left half, and the struck A key lights up (its
// cap takes the eye colour and its chip rises above it) only when the user has agreed to key
// highlighting and privacy mode is off. Privacy mode is switched from the tray's menu and by the
// privacy shortcut, and shows its badge in the pet window.

#include "support/program_harness.hpp"

#include <gtest/gtest.h>

namespace tovikin::test {
namespace {

// The chip's background in the page's style sheet; nothing else in the pet window has it.
constexpr Rgb chip_colour{0xff, 0xfd, 0xf4};
// Distinct pictures looked at once a strike is seen: at 60 frames a second or fewer, longer
// than the pet takes to land a strike and raise its chip.
constexpr int pictures_after_strike = 30;

int area(const Box &box) { return (box.right - box.left) * (box.bottom - box.top); }

// Whether the picture shows the A key lit: its chip (a box of about the chip's size standing on
// the chip's point) or its cap in the eye colour.
bool key_a_lit(const Picture &picture) {
    const auto &facts = page_facts();
    const Box chip{facts.chip_x - 16, facts.chip_y - 24, facts.chip_x + 16, facts.chip_y + 2};
    return count_colour(picture, chip, chip_colour) >= 20 ||
           count_colour(picture, facts.key_a, facts.eyes.at("tuxedo")) >= 4;
}

// How much of the keyboard's left half shows bare key caps.
int caps_shown(const Picture &picture) {
    const auto &caps = page_facts().caps;
    return count(picture, page_facts().left_half,
                 [&](Rgb pixel) { return std::ranges::find(caps, pixel) != caps.end(); });
}

// The corner of the pet window right of and below the keyboard, where the privacy badge sits and
// the scene draws nothing.
bool badge_shown(PetSession &session) {
    const auto &facts = page_facts();
    const Box corner{facts.keyboard.right + 4, facts.keyboard.bottom + 4, facts.width,
                     facts.height};
    const Rgb background = session.desktop().background();
    return count(session.pet_picture(), corner, [&](Rgb pixel) { return pixel != background; }) >=
           100;
}

struct Seen {
    bool struck = false;
    bool lit = false;
};

// Holds A down in another application's window until the pet's picture shows a paw on the
// keyboard's left half and either the A key lit or enough further pictures without it, then
// lets go of the key. What the pictures showed.
Seen hold_key_a(PetSession &session) {
    session.desktop().focus_window_of_another_application();
    // A light of an earlier press fades first.
    Picture before;
    EXPECT_TRUE(eventually([&] {
        before = session.pet_picture();
        return !key_a_lit(before);
    })) << saved(before, "before-typing");
    // A paw over the keys hides at least a key cap's worth of them.
    const int covered = caps_shown(before) - area(page_facts().key_a);
    EXPECT_TRUE(xdotool("keydown a"));
    Seen seen;
    Picture last;
    int fresh = 0;
    const bool settled = eventually([&] {
        const Picture picture = session.pet_picture();
        seen.lit = seen.lit || key_a_lit(picture);
        seen.struck = seen.struck || caps_shown(picture) <= covered;
        if (seen.struck && picture != last) {
            ++fresh;
        }
        last = picture;
        return seen.struck && (seen.lit || fresh >= pictures_after_strike);
    });
    EXPECT_TRUE(xdotool("keyup a"));
    EXPECT_TRUE(settled) << "no paw struck the keys; " << saved(last, "typing");
    return seen;
}

TEST(ProgramKeysTest, WithConsentTheStruckKeyLightsWhileHeld) {
    PetSession session(Json{{"highlightConsent", true}, {"noticeSeen", true}});
    ASSERT_TRUE(session.ready());
    ASSERT_EQ(session.pet_place().width, page_facts().width);
    ASSERT_EQ(session.pet_place().height, page_facts().height);

    const auto seen = hold_key_a(session);
    EXPECT_TRUE(seen.struck);
    EXPECT_TRUE(seen.lit);
    // Let go, the key's light fades.
    EXPECT_TRUE(eventually([&] { return !key_a_lit(session.pet_picture()); }))
        << saved(session.pet_picture(), "after-typing");
}

TEST(ProgramKeysTest, WithoutConsentAPawStrikesButNoKeyLights) {
    PetSession session(Json{{"noticeSeen", true}});
    ASSERT_TRUE(session.ready());

    const auto seen = hold_key_a(session);
    EXPECT_TRUE(seen.struck);
    EXPECT_FALSE(seen.lit) << saved(session.pet_picture(), "lit");
}

TEST(ProgramKeysTest, PrivacyModeFromTheMenuAndTheShortcutLightsNoKeyAndShowsItsBadge) {
    PetSession session(Json{{"highlightConsent", true}, {"noticeSeen", true}},
                       {.tray = SessionOptions::Tray::watched});
    ASSERT_TRUE(session.ready());
    auto &tray = session.status_area();
    const auto privacy_checked = [&](std::string_view state) {
        const auto entries = tray.entries();
        return entries.size() > 1 && entries[1].toggle_state == state;
    };
    EXPECT_FALSE(badge_shown(session)) << saved(session.pet_picture(), "badge-at-start");

    // On from the menu.
    ASSERT_TRUE(tray.click(1));
    EXPECT_TRUE(eventually([&] { return privacy_checked("1") && badge_shown(session); }))
        << saved(session.pet_picture(), "privacy-from-menu");
    auto seen = hold_key_a(session);
    EXPECT_TRUE(seen.struck);
    EXPECT_FALSE(seen.lit);

    // Off by the shortcut: the key lights again.
    ASSERT_TRUE(xdotool("key ctrl+alt+p"));
    EXPECT_TRUE(eventually([&] { return privacy_checked("0") && !badge_shown(session); }))
        << saved(session.pet_picture(), "privacy-off");
    seen = hold_key_a(session);
    EXPECT_TRUE(seen.lit);

    // On by the shortcut.
    ASSERT_TRUE(xdotool("key ctrl+alt+p"));
    EXPECT_TRUE(eventually([&] { return privacy_checked("1") && badge_shown(session); }))
        << saved(session.pet_picture(), "privacy-from-shortcut");
    seen = hold_key_a(session);
    EXPECT_TRUE(seen.struck);
    EXPECT_FALSE(seen.lit);
}

} // namespace
} // namespace tovikin::test
