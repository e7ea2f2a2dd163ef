// The pet window as the program draws it, against a reference picture of the same scene drawn the
// way the pet is meant to look (antialiased, with the rim of four unblurred drop shadows of the
// coat's outline) in a host that opens the pet window as the program does. A browser draws both
// paths alike; only the real window under WebKitGTK shows whether edges and rim are right.
// scripts/look/compare-look judges the pair: edge softness and the rim's width and strength.

#include "support/program_harness.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace tovikin::test {
namespace {

constexpr std::string_view pet_title = "Tovikin";
// Pixels in the eye colour that show the coat in force: both irises have hundreds.
constexpr int eye_pixels = 50;

struct Look {
    std::string name;
    std::string coat;
    // The preference `scale`, which sizes the pet window.
    double scale;
    // The desktop's scale factor (GDK_SCALE): device pixels per logical pixel.
    int device_scale;
};

void PrintTo(const Look &look, std::ostream *out) { *out << look.name; }

// Tuxedo has the 1 px rim of the dark coats, white the 0.7 px rim of the pale ones.
const Look looks[] = {
    {"TuxedoAtScale1", "tuxedo", 1.0, 1},
    {"WhiteAtScale1", "white", 1.0, 1},
    {"TuxedoAtScale1_6", "tuxedo", 1.6, 1},
    {"WhiteAtScale1_6", "white", 1.6, 1},
    {"TuxedoOnADoubleScaleDesktop", "tuxedo", 1.0, 2},
    {"WhiteOnADoubleScaleDesktop", "white", 1.0, 2},
};

int device_pixels(double logical, const Look &look) {
    return static_cast<int>(std::lround(logical * look.scale)) * look.device_scale;
}

// Waits until the window `window` of the desktop has its size for `look` and shows a settled
// drawing of the look's coat: the pet covers a good part of it, its eyes have the coat's colour
// (the program draws the first coat until its preferences are read), and two pictures in a row
// differ in at most 1 % of their pixels (with animations off only the tail's sway and a blink
// move). The settled picture, or none after the bound.
std::optional<Picture> settled_picture(const Desktop &desktop, unsigned long window,
                                       const Look &look) {
    std::optional<Picture> last;
    std::optional<Picture> settled;
    const auto settles = [&] {
        const auto place = desktop.place(window);
        if (!place || place->width != device_pixels(400, look) ||
            place->height != device_pixels(340, look)) {
            return false;
        }
        auto picture = desktop.picture(*place);
        const Box all{0, 0, picture.width, picture.height};
        const int area = picture.width * picture.height;
        const bool drawn =
            count(picture, all, [&](Rgb pixel) { return pixel != desktop.background(); }) >
                area / 10 &&
            count_colour(picture, all, page_facts().eyes.at(look.coat)) >= eye_pixels;
        const bool still = drawn && last && last->width == picture.width &&
                           last->height == picture.height &&
                           count_changed(*last, picture, all) <= area / 100;
        last = std::move(picture);
        if (still) {
            settled = last;
        }
        return still;
    };
    return eventually(settles) ? settled : std::nullopt;
}

// compare-look's line and whether it judged the two pictures alike.
std::pair<std::string, bool> compare_look(const std::string &reference, const std::string &actual) {
    const std::string command =
        std::string{TOVIKIN_COMPARE_LOOK} + " '" + reference + "' '" + actual + "' 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {"compare-look could not be started", false};
    }
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    const int status = pclose(pipe);
    return {output, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// The path of a saved picture, from saved()'s line "the picture: PATH".
std::string path_of(const std::string &saved_line) {
    constexpr std::string_view prefix = "the picture: ";
    return saved_line.starts_with(prefix) ? saved_line.substr(prefix.size()) : std::string{};
}

class ProgramLookTest : public testing::TestWithParam<Look> {};

TEST_P(ProgramLookTest, DrawsLikeTheReference) {
    const auto &look = GetParam();
    const Environment scaled{{"GDK_SCALE", std::to_string(look.device_scale)}};
    std::string actual;
    {
        PetSession session(Json{{"noticeSeen", true}, {"coatId", look.coat}, {"scale", look.scale}},
                           {.animations = false, .environment = scaled});
        ASSERT_TRUE(session.ready());
        const auto picture = settled_picture(session.desktop(), session.pet(), look);
        ASSERT_TRUE(picture) << "the pet window did not settle at its size; "
                             << saved(session.pet_picture(), "unsettled");
        actual = path_of(saved(*picture, "program"));
        ASSERT_FALSE(actual.empty()) << "the program's picture could not be saved";
    }

    // The reference takes the screen once the program has gone, so the two windows never overlap.
    Desktop desktop;
    TempFolder folder;
    Program host(folder.path(), scaled,
                 {TOVIKIN_LOOK_REFERENCE_HOST, TOVIKIN_LOOK_REFERENCE_PAGE, look.coat,
                  std::to_string(look.scale)});
    std::optional<unsigned long> window;
    ASSERT_TRUE(eventually([&] {
                    window = desktop.window_titled(host.pid(), pet_title);
                    return window.has_value() || host.ended();
                }) &&
                window)
        << "the reference window did not come up:\n"
        << host.stderr_text();
    const auto picture = settled_picture(desktop, *window, look);
    ASSERT_TRUE(picture) << "the reference did not settle:\n" << host.stderr_text();
    const auto reference = path_of(saved(*picture, "reference"));
    ASSERT_FALSE(reference.empty()) << "the reference picture could not be saved";

    const auto [line, alike] = compare_look(reference, actual);
    EXPECT_TRUE(alike) << line << "the reference: " << reference << "\nthe program: " << actual;
    std::cout << look.name << ": " << line;
}

INSTANTIATE_TEST_SUITE_P(Looks, ProgramLookTest, testing::ValuesIn(looks),
                         [](const testing::TestParamInfo<Look> &info) { return info.param.name; });

} // namespace
} // namespace tovikin::test
