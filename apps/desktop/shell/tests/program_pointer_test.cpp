// The pointer on the running program's pet: dragging the pet moves its window, which the next
// start puts where it was left; a press held on the head pets the cat, which closes its eyes.

#include "support/program_harness.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace tovikin::test {
namespace {

// Distinct pictures in a row that must all show the eyes closed: the page draws at most 60
// frames a second, so they span well over a blink.
constexpr int pictures_of_petting = 15;

std::string point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

TEST(ProgramPointerTest, DraggingThePetMovesItsWindowAndTheNextStartPutsItThere) {
    PetSession session(Json{{"noticeSeen", true}}, {.tray = SessionOptions::Tray::watched});
    ASSERT_TRUE(session.ready());
    const auto &facts = page_facts();
    const Place start = session.pet_place();
    // On the cat's body, between its head and the keyboard.
    const int press_x = start.x + (facts.head.left + facts.head.right) / 2;
    const int press_y = start.y + (facts.head.bottom + facts.keyboard.top) / 2;
    const int dx = -90;
    const int dy = -60;
    const Place moved{start.x + dx, start.y + dy, start.width, start.height};

    ASSERT_TRUE(xdotool("mousemove " + point(press_x, press_y) + " mousedown 1"));
    // The window follows the pointer once the page has asked for the drag; motions before that
    // pass unseen, so the pointer keeps stepping between the target and a pixel beside it until
    // the window moves, and then stays on the target.
    int beside = 0;
    const bool dragging = eventually([&] {
        beside = 1 - beside;
        (void)xdotool("mousemove " + point(press_x + dx + beside, press_y + dy));
        return session.pet_place() != start;
    });
    EXPECT_TRUE(xdotool("mousemove " + point(press_x + dx, press_y + dy)));
    const bool followed = eventually([&] { return session.pet_place() == moved; });
    EXPECT_TRUE(xdotool("mouseup 1"));
    ASSERT_TRUE(dragging && followed) << testing::PrintToString(session.pet_place());

    const auto position_file = data_folder(session.data_home()) / "window-position.json";
    const nlohmann::json expected = {{"x", moved.x}, {"y", moved.y}};
    EXPECT_TRUE(eventually([&] {
        std::ifstream in(position_file);
        return nlohmann::json::parse(in, nullptr, false) == expected;
    }));

    ASSERT_TRUE(session.status_area().click(5));
    ASSERT_EQ(session.program().exit_status(), 0) << session.program().stderr_text();
    session.restart();
    ASSERT_TRUE(session.ready());
    EXPECT_EQ(session.pet_place(), moved);
}

TEST(ProgramPointerTest, APressHeldOnTheHeadPetsTheCatWhichClosesItsEyes) {
    // The white coat closes its eyes in its outline's colour, so closed eyes show no eye colour.
    // With animations off the cat does not close its eyes to lick a paw when idle; it still
    // blinks.
    PetSession session(Json{{"noticeSeen", true}, {"coatId", "white"}}, {.animations = false});
    ASSERT_TRUE(session.ready());
    const auto &facts = page_facts();
    const Rgb eye = facts.eyes.at("white");
    const Box all{0, 0, facts.width, facts.height};
    const auto eyes_open = [&](const Picture &picture) {
        return count_colour(picture, all, eye) > 0;
    };
    EXPECT_TRUE(eventually([&] { return eyes_open(session.pet_picture()); }))
        << saved(session.pet_picture(), "eyes-at-start");

    const Place pet = session.pet_place();
    ASSERT_TRUE(xdotool("mousemove " +
                        point(pet.x + (facts.head.left + facts.head.right) / 2,
                              pet.y + (facts.head.top + facts.head.bottom) / 2) +
                        " mousedown 1"));
    Picture last;
    int closed = 0;
    const bool petted = eventually([&] {
        const Picture picture = session.pet_picture();
        if (eyes_open(picture)) {
            closed = 0;
        } else if (picture != last) {
            ++closed;
        }
        last = picture;
        return closed >= pictures_of_petting;
    });
    EXPECT_TRUE(xdotool("mouseup 1"));
    EXPECT_TRUE(petted) << saved(last, "petting");
    // Some time after the press ends the cat opens its eyes again.
    EXPECT_TRUE(eventually([&] { return eyes_open(session.pet_picture()); }))
        << saved(session.pet_picture(), "after-petting");
}

} // namespace
} // namespace tovikin::test
