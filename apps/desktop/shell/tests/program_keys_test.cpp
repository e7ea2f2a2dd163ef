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
// Distinct pictures looked at for the strike of one press: at 60 frames a second or fewer,
// longer than a strike takes to land.
constexpr int pictures_of_a_press = 20;
// With animations off the cat neither breathes nor licks a paw when idle, so nothing but a
// striking paw moves over the keyboard.
const SessionOptions still{.animations = false};

int area(const Box &box) { return (box.right - box.left) * (box.bottom - box.top); }

// Whether the picture shows the A key lit: its chip (a box of about the chip's size standing on
// the chip's point) or its cap in the eye colour.
bool key_a_lit(const Picture &picture) {
    const auto &facts = page_facts();
    const Box chip{facts.chip_x - 16, facts.chip_y - 24, facts.chip_x + 16, facts.chip_y + 2};
    return count_colour(picture, chip, chip_colour) >= 20 ||
           count_colour(picture, facts.key_a, facts.eyes.at("tuxedo")) >= 4;
}

// How many pixels of the keyboard's left half differ between two pictures.
int left_half_changed(const Picture &picture, const Picture &other) {
    return count_changed(picture, other, page_facts().left_half);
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

// Types A into another application's window and holds it down until the pet's picture shows a
// paw on the keyboard's left half. A paw that only taps the keys stays on them for a few frames,
// which a slow machine may not draw: a press whose strike no picture showed is let go and made
// again. Once a strike is seen the key stays down until the picture shows the A key lit or
// enough further pictures show it unlit. What the pictures showed.
Seen type_key_a(PetSession &session) {
    session.desktop().focus_window_of_another_application();
    // A repeating key would make the paw strike anew.
    session.desktop().turn_key_repeat_off();
    // The keyboard at rest: no light of an earlier press, and a new picture (the tail sways on)
    // with no paw moving over it.
    Picture rest = session.pet_picture();
    EXPECT_TRUE(eventually([&] {
        const Picture picture = session.pet_picture();
        if (picture == rest) {
            return false;
        }
        const bool moving = left_half_changed(picture, rest) != 0;
        rest = picture;
        return !moving && !key_a_lit(rest);
    })) << saved(rest, "before-typing");
    Picture last = rest;
    // A paw on the keys changes at least half a key cap's worth of them.
    const int struck = area(page_facts().key_a) / 2;
    Seen seen;
    bool down = false;
    int pictures_of_press = 0;
    int pictures_of_strike = 0;
    const bool settled = eventually([&] {
        if (!down) {
            down = xdotool("keydown a");
            pictures_of_press = 0;
        }
        const Picture picture = session.pet_picture();
        const bool fresh = picture != last;
        last = picture;
        seen.lit = seen.lit || key_a_lit(picture);
        seen.struck = seen.struck || left_half_changed(picture, rest) >= struck;
        if (seen.struck) {
            pictures_of_strike += fresh ? 1 : 0;
        } else if (fresh && ++pictures_of_press >= pictures_of_a_press) {
            down = !xdotool("keyup a");
        }
        return seen.struck && (seen.lit || pictures_of_strike >= pictures_after_strike);
    });
    if (down) {
        EXPECT_TRUE(xdotool("keyup a"));
    }
    EXPECT_TRUE(settled) << "no paw struck the keys; " << saved(last, "typing");
    return seen;
}

TEST(ProgramKeysTest, WithConsentTheStruckKeyLightsWhileHeld) {
    PetSession session(Json{{"highlightConsent", true}, {"noticeSeen", true}}, still);
    ASSERT_TRUE(session.ready());
    ASSERT_EQ(session.pet_place().width, page_facts().width);
    ASSERT_EQ(session.pet_place().height, page_facts().height);

    const auto seen = type_key_a(session);
    EXPECT_TRUE(seen.struck);
    EXPECT_TRUE(seen.lit);
    // Let go, the key's light fades.
    EXPECT_TRUE(eventually([&] { return !key_a_lit(session.pet_picture()); }))
        << saved(session.pet_picture(), "after-typing");
}

TEST(ProgramKeysTest, WithoutConsentAPawStrikesButNoKeyLights) {
    PetSession session(Json{{"noticeSeen", true}}, still);
    ASSERT_TRUE(session.ready());

    const auto seen = type_key_a(session);
    EXPECT_TRUE(seen.struck);
    EXPECT_FALSE(seen.lit) << saved(session.pet_picture(), "lit");
}

TEST(ProgramKeysTest, PrivacyModeFromTheMenuAndTheShortcutLightsNoKeyAndShowsItsBadge) {
    PetSession session(Json{{"highlightConsent", true}, {"noticeSeen", true}},
                       {.tray = SessionOptions::Tray::watched, .animations = false});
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
    auto seen = type_key_a(session);
    EXPECT_TRUE(seen.struck);
    EXPECT_FALSE(seen.lit);

    // Off by the shortcut: the key lights again.
    ASSERT_TRUE(xdotool("key ctrl+alt+p"));
    EXPECT_TRUE(eventually([&] { return privacy_checked("0") && !badge_shown(session); }))
        << saved(session.pet_picture(), "privacy-off");
    seen = type_key_a(session);
    EXPECT_TRUE(seen.lit);

    // On by the shortcut.
    ASSERT_TRUE(xdotool("key ctrl+alt+p"));
    EXPECT_TRUE(eventually([&] { return privacy_checked("1") && badge_shown(session); }))
        << saved(session.pet_picture(), "privacy-from-shortcut");
    seen = type_key_a(session);
    EXPECT_TRUE(seen.struck);
    EXPECT_FALSE(seen.lit);
}

} // namespace
} // namespace tovikin::test
