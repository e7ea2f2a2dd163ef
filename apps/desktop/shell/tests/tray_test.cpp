// The tray and its shared menu on the in-memory platform, set up by the program's setup hook.

#include "input/controller.hpp"
#include "program_test_app.hpp"
#include "shell_test_support.hpp"
#include "tray/tray.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

namespace tovikin {
namespace {

using test_support::poison;
using testing::ProgramApp;

std::vector<std::uint8_t> tray_png() {
    std::ifstream in(TOVIKIN_TRAY_PNG, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> menu_ids(const ProgramApp &program) {
    std::vector<std::string> ids;
    for (const auto &item : program.backend->menus()->last_menu()->items()) {
        ids.push_back(item->id());
    }
    return ids;
}

TEST(TrayTest, BuildsTheSixItemsTheMenuAndTheIcon) {
    ProgramApp program;
    ASSERT_EQ(program.status(), 0);
    EXPECT_EQ(menu_ids(program), (std::vector<std::string>{"toggle", "privacy", "settings",
                                                           "input-guide", "debug", "quit"}));
    const auto menus = program.backend->menus();
    const std::pair<std::string_view, std::string_view> texts[] = {
        {"toggle", "显示 / 隐藏Tovikin"},
        {"privacy", "隐私模式"},
        {"settings", "设置…"},
        {"input-guide", "键盘监听与权限说明"},
        {"debug", "调试：显示状态名"},
        {"quit", "退出Tovikin"},
    };
    for (const auto &[id, text] : texts) {
        EXPECT_EQ(menus->item(id)->shown_text(), text) << id;
        EXPECT_EQ(menus->item(id)->kind(), id == "privacy" || id == "debug"
                                               ? deskhost::MenuItemKind::check
                                               : deskhost::MenuItemKind::plain)
            << id;
    }
    EXPECT_FALSE(menus->item("privacy")->shown_checked());
    EXPECT_FALSE(menus->item("debug")->shown_checked());

    const auto icon = program.backend->tray()->icon("tovikin-tray");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->tooltip(), "Tovikin");
    EXPECT_EQ(icon->png(), tray_png());
    EXPECT_EQ(icon->menu(), menus->last_menu());

    EXPECT_EQ(**program.state().privacy_item.lock(), menus->item("privacy"));
    const auto items = **program.state().tray_items.lock();
    ASSERT_TRUE(items.has_value());
    EXPECT_EQ(items->tray_menu, menus->last_menu());
    EXPECT_EQ(items->debug_item, menus->item("debug"));
    EXPECT_EQ(items->input_guide_item, menus->item("input-guide"));
}

TEST(TrayTest, StoredPrivacyModeChecksTheItemWhileTheTooltipStaysPlain) {
    ProgramApp program({.stored = R"({"privacyMode": true})"});
    ASSERT_EQ(program.status(), 0);
    EXPECT_TRUE(program.backend->menus()->item("privacy")->shown_checked());
    EXPECT_EQ(program.backend->tray()->icon("tovikin-tray")->tooltip(), "Tovikin");
}

// Each failure stops the set-up at its step: what was made before it exists, nothing after it.
TEST(TrayTest, AFailureStopsTheSetUpAtItsStep) {
    using settings::SettingsState;
    struct Case {
        std::string_view name;
        std::function<void(const deskhost::App &)> poisoning;
        std::set<std::string_view> made;
        // The privacy handle is stored and the menu built only past the privacy lock.
        bool past_privacy;
    };
    const Case cases[] = {
        {"preferences unreadable",
         [](const deskhost::App &app) { poison(*app.state<input::InputController>().current); },
         {"toggle", "quit", "input-guide", "debug"},
         false},
        {"privacy item unusable",
         [](const deskhost::App &app) { poison(app.state<SettingsState>().privacy_item); },
         {"toggle", "quit", "input-guide", "debug", "privacy"},
         false},
        {"tray items unusable",
         [](const deskhost::App &app) { poison(app.state<SettingsState>().tray_items); },
         {"toggle", "quit", "input-guide", "debug", "privacy", "settings"},
         true},
    };
    for (const auto &[name, poisoning, made, past_privacy] : cases) {
        SCOPED_TRACE(name);
        ::testing::internal::CaptureStderr();
        const ProgramApp program({
            .prepare = [&](ProgramApp &program) { poisoning(program.app()); },
            .setup = tray::setup,
        });
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "Failed to setup app: error encountered during setup hook: 设置不可用\n");
        EXPECT_EQ(program.status(), 101);
        for (const std::string_view id :
             {"toggle", "privacy", "settings", "input-guide", "debug", "quit"}) {
            EXPECT_EQ(program.backend->menus()->item(id) != nullptr, made.contains(id)) << id;
        }
        EXPECT_EQ(program.backend->menus()->last_menu() != nullptr, past_privacy);
        EXPECT_EQ(program.backend->tray()->icon("tovikin-tray"), nullptr);
        if (auto stored = program.state().privacy_item.lock()) {
            EXPECT_EQ(**stored != nullptr, past_privacy);
        }
    }
}

class TrayMenuTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(program.status(), 0); }

    [[nodiscard]] deskhost::testing::FakeMenus &menus() const { return *program.backend->menus(); }

    [[nodiscard]] std::vector<bool> debug_states() const {
        std::vector<bool> states;
        for (const auto &sent : program.pet()->events()) {
            if (sent.event == "debug:state") {
                states.push_back(sent.payload.get<bool>());
            }
        }
        return states;
    }

    ProgramApp program;
};

TEST_F(TrayMenuTest, DebugTurnsTheMarkAndThePetsDisplayOnAndOffTogether) {
    ASSERT_TRUE(menus().click("debug"));
    EXPECT_TRUE(menus().item("debug")->shown_checked());
    ASSERT_TRUE(menus().click("debug"));
    EXPECT_FALSE(menus().item("debug")->shown_checked());
    EXPECT_EQ(debug_states(), (std::vector<bool>{true, false}));

    // Without a mark to read, the display is turned on.
    tray::on_tray_menu(program.app(), {"debug"}, nullptr);
    EXPECT_EQ(debug_states(), (std::vector<bool>{true, false, true}));
}

// The pet's page starts with its state display off and hears nothing sent before it listens; it
// asks for its preferences once it does. Whatever its earlier loads were told, the display of the
// page that asks comes to agree with the mark, unless the menu's handles cannot be read.
TEST(TrayDebugReloadTest, ThePetPageThatAsksForItsPreferencesShowsItsDisplayAsTheMarkReads) {
    struct Case {
        std::string_view name;
        int clicks;
        bool web_process_ended;
        bool menu_unusable;
        bool shown;
    };
    const Case cases[] = {
        {"the first load, the mark untouched", 0, false, false, false},
        {"the mark ticked before the first load listened", 1, false, false, true},
        {"a load after the end of a page shown the display", 1, true, false, true},
        {"a load after the end of a page shown and hidden the display", 2, true, false, false},
        {"a load while the menu's handles are unusable", 1, true, true, false},
    };
    for (const auto &[name, clicks, web_process_ended, menu_unusable, shown] : cases) {
        SCOPED_TRACE(name);
        ProgramApp program;
        ASSERT_EQ(program.status(), 0);
        for (int click = 0; click < clicks; ++click) {
            ASSERT_TRUE(program.backend->menus()->click("debug"));
        }
        if (web_process_ended) {
            program.pet()->fire_web_process_ended();
        }
        if (menu_unusable) {
            poison(program.state().tray_items);
        }
        const auto heard_from = program.pet()->events().size();
        const auto reply =
            program.pet()->send_from_page("get_preferences", nlohmann::json::object());
        ASSERT_TRUE(reply->get().has_value());

        bool display = false;
        const auto events = program.pet()->events();
        for (auto sent = events.begin() + static_cast<std::ptrdiff_t>(heard_from);
             sent != events.end(); ++sent) {
            if (sent->event == "debug:state") {
                display = sent->payload.get<bool>();
            }
        }
        EXPECT_EQ(display, shown);
        EXPECT_EQ(program.backend->menus()->item("debug")->shown_checked(), clicks % 2 == 1);
    }
}

TEST_F(TrayMenuTest, ToggleHidesAndShowsThePetInPlaceWithoutFocus) {
    const auto pet = program.pet();
    ASSERT_TRUE(pet->visible());
    const auto position = pet->position();
    const auto focused = pet->focus_count();
    ASSERT_TRUE(menus().click("toggle"));
    EXPECT_FALSE(pet->visible());
    ASSERT_TRUE(menus().click("toggle"));
    EXPECT_TRUE(pet->visible());
    EXPECT_EQ(pet->position(), position);
    EXPECT_EQ(pet->focus_count(), focused);

    using deskhost::testing::FakeWindowOperation;
    for (const auto operation : {FakeWindowOperation::is_visible, FakeWindowOperation::hide}) {
        pet->fail(operation, "no such window");
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(menus().click("toggle"));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "无法切换桌宠显示：no such window\n");
        EXPECT_TRUE(pet->visible());
        pet->clear_failures();
    }
}

TEST_F(TrayMenuTest, QuitEndsTheProgramWithStatusZero) {
    ASSERT_TRUE(menus().click("quit"));
    EXPECT_EQ(program.backend->exit_status(), 0);
}

TEST_F(TrayMenuTest, PrivacySettingsAndTheGuideRunInTheBackground) {
    ASSERT_TRUE(menus().click("privacy"));
    EXPECT_TRUE(menus().item("privacy")->shown_checked());
    EXPECT_EQ(program.backend->pending_tasks(), 1U);
    program.backend->run_tasks();
    program.backend->run_posted();
    EXPECT_EQ(program.backend->tray()->icon("tovikin-tray")->tooltip(), "Tovikin · 隐私模式");
    EXPECT_TRUE(menus().item("privacy")->shown_checked());

    for (const auto &[id, label] :
         {std::pair{"settings", "settings"}, std::pair{"input-guide", "permissions"}}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(menus().click(id));
        EXPECT_FALSE(program.app().get_window(label).has_value());
        program.backend->run_tasks();
        program.backend->run_posted();
        EXPECT_TRUE(program.app().get_window(label).has_value());
    }

    // Identifiers are matched exactly; anything else is ignored.
    tray::on_tray_menu(program.app(), {"Quit"}, nullptr);
    tray::on_tray_menu(program.app(), {"quit "}, nullptr);
    EXPECT_EQ(program.backend->pending_tasks(), 0U);
    EXPECT_EQ(program.backend->exit_status(), std::nullopt);
}

} // namespace
} // namespace tovikin
