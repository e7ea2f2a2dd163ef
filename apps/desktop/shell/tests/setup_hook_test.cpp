// The setup hook and the privacy shortcut's callback on the in-memory platform.

#include "app/setup_hook.hpp"
#include "program_test_app.hpp"
#include "settings/store.hpp"

#include <gtest/gtest.h>

namespace tovikin {
namespace {

using testing::ProgramApp;

TEST(SetupHookTest, StartsOrEndsWith101AsTheFailingStepDecides) {
    struct Case {
        std::string_view name;
        std::function<void(ProgramApp &)> prepare;
        int status;
        std::string_view report;
        bool pet_shown;
        bool tray_built;
        bool shortcut_available;
    };
    const Case cases[] = {
        {"everything works", [](ProgramApp &) {}, 0, "", true, true, true},
        {"no shortcut facility",
         [](ProgramApp &program) {
             program.backend->fail(deskhost::testing::FakeBackendOperation::install_shortcuts,
                                   "no X");
         },
         0, "", true, true, false},
        {"the data folder cannot be created",
         [](ProgramApp &program) {
             std::ofstream(program.home() / "file") << "not a folder";
             program.backend->set_data_home(program.home() / "file");
         },
         101, "Failed to setup app: error encountered during setup hook: ", false, false, true},
        {"the tray icon cannot be built",
         [](ProgramApp &program) {
             program.backend->tray()->fail(deskhost::testing::FakeTrayOperation::create, "no tray");
         },
         101, "Failed to setup app: error encountered during setup hook: no tray\n", true, false,
         true},
    };
    for (const auto &[name, prepare, status, report, pet_shown, tray_built, available] : cases) {
        SCOPED_TRACE(name);
        ::testing::internal::CaptureStderr();
        // Ending the loop closes the windows, so look at the pet as the hook ends.
        bool shown = false;
        const ProgramApp program({
            .prepare = prepare,
            .setup =
                [&](const deskhost::App &app) {
                    auto result = main::run_setup(app);
                    shown = app.get_window("pet")->is_visible().value_or(false);
                    return result;
                },
        });
        const auto stderr_text = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(program.status(), status);
        EXPECT_TRUE(stderr_text.starts_with(report)) << stderr_text;
        EXPECT_EQ(shown, pet_shown);
        EXPECT_EQ(program.backend->tray()->icon("tovikin-tray") != nullptr, tray_built);
        if (status == 0) {
            const auto view = settings::get_preferences(program.app());
            ASSERT_TRUE(view.has_value()) << view.error();
            EXPECT_EQ(view->shortcut_available, available);
            EXPECT_EQ(program.state().shortcut_ready.load(), available);
        }
    }
}

TEST(SetupHookTest, ThePetIsCentredOrRestoredAtTheSizeOfItsScaleBeforeItShows) {
    struct Case {
        std::string_view name;
        std::string stored;
        std::optional<std::string> saved_position;
        deskhost::PhysicalPosition position;
        deskhost::LogicalSize size;
    };
    // The window is 400 × 340 at scale 1; one monitor of 1280 × 800.
    const Case cases[] = {
        {"scale 1.6, centred", R"({"scale":1.6})", std::nullopt, {320, 128}, {640.0, 544.0}},
        {"scale 0.6, centred", R"({"scale":0.6})", std::nullopt, {520, 298}, {240.0, 204.0}},
        {"scale 1, centred", "{}", std::nullopt, {440, 230}, {400.0, 340.0}},
        {"scale 1.6, restored",
         R"({"scale":1.6})",
         R"({"x":100,"y":80})",
         {100, 80},
         {640.0, 544.0}},
        {"scale 0.6, restored",
         R"({"scale":0.6})",
         R"({"x":-20,"y":700})",
         {-20, 700},
         {240.0, 204.0}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        std::shared_ptr<deskhost::testing::FakeBackend> fake;
        // The pet as the hook ends, before any work it posted has run.
        std::optional<deskhost::PhysicalPosition> position;
        std::optional<deskhost::LogicalSize> size;
        const ProgramApp program({
            .stored = test.stored,
            .prepare =
                [&](ProgramApp &program) {
                    fake = program.backend;
                    fake->set_monitors(
                        {{.name = "small", .position = {0, 0}, .size = {1280, 800}}});
                    if (test.saved_position) {
                        std::ofstream(program.folder() / "window-position.json")
                            << *test.saved_position;
                    }
                },
            .setup =
                [&](const deskhost::App &app) {
                    auto result = main::run_setup(app);
                    position = fake->window("pet")->position();
                    size = fake->window("pet")->size();
                    return result;
                },
        });
        ASSERT_EQ(program.status(), 0);
        ASSERT_TRUE(position && size);
        EXPECT_EQ(*position, test.position);
        EXPECT_NEAR(size->width, test.size.width, 1e-3);
        EXPECT_NEAR(size->height, test.size.height, 1e-3);
    }
}

TEST(SetupHookTest, EachPressOfThePrivacyShortcutTogglesPrivacyOnceAndReleasesDoNothing) {
    const ProgramApp program;
    ASSERT_EQ(program.status(), 0);
    const auto shortcuts = program.backend->shortcuts();
    ASSERT_TRUE(shortcuts->is_registered("CommandOrControl+Alt+P"));
    const auto privacy = [&] {
        return settings::get_preferences(program.app())->preferences.privacy_mode;
    };

    ASSERT_TRUE(shortcuts->release("CommandOrControl+Alt+P"));
    EXPECT_EQ(program.backend->pending_tasks(), 0U);
    ASSERT_TRUE(shortcuts->press("CommandOrControl+Alt+P"));
    EXPECT_EQ(program.backend->pending_tasks(), 1U);
    program.backend->run_tasks();
    EXPECT_TRUE(privacy());
    ASSERT_TRUE(shortcuts->press("CommandOrControl+Alt+P"));
    ASSERT_TRUE(shortcuts->press("CommandOrControl+Alt+P"));
    EXPECT_EQ(program.backend->pending_tasks(), 2U);
    program.backend->run_tasks();
    EXPECT_TRUE(privacy());
}

} // namespace
} // namespace tovikin
