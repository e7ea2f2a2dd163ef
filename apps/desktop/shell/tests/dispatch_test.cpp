// The command handler on the in-memory platform, with the whole program set up behind it.

#include "program_test_app.hpp"

#include <deskhost/bridge.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

namespace tovikin {
namespace {

using deskhost::testing::FakeReply;
using nlohmann::json;
using testing::ProgramApp;

std::expected<json, std::string> reply_of(const std::shared_ptr<FakeReply> &reply) {
    const auto got = reply->get();
    return got ? *got : std::unexpected(std::string{"<no reply>"});
}

json labels() {
    return {{"toggle", "Show / hide"},     {"privacy", "Privacy"}, {"settings", "Settings…"},
            {"guide", "Keyboard access"},  {"debug", "Debug"},     {"quit", "Quit"},
            {"settingsTitle", "Settings"}, {"guideTitle", "Guide"}};
}

class DispatchTest : public ::testing::Test {
  protected:
    std::shared_ptr<FakeReply> send(std::string_view command, json args = json::object(),
                                    std::string_view from = "pet") {
        return program.backend->window(from)->send_from_page(command, std::move(args));
    }

    // Runs the request's tasks, if any, and gives its reply.
    std::expected<json, std::string> settle(const std::shared_ptr<FakeReply> &reply) {
        program.backend->run_tasks();
        program.backend->run_posted();
        return reply_of(reply);
    }

    ProgramApp program;
};

TEST_F(DispatchTest, HandlesTheElevenCommandsByTheirExactNamesOnly) {
    ASSERT_EQ(program.status(), 0);
    struct Case {
        std::string_view command;
        json args;
        bool task;
    };
    const Case commands[] = {
        {"get_preferences", json::object(), false},
        {"set_preferences", {{"preferences", json::object()}}, true},
        {"set_menu_labels", {{"labels", labels()}}, false},
        {"show_settings", json::object(), true},
        {"dismiss_settings", json::object(), false},
        {"show_pet_menu", json::object(), false},
        {"start_input", json::object(), false},
        {"stop_input", json::object(), false},
        {"show_input_guide", json::object(), true},
        {"dismiss_input_guide", json::object(), false},
        {"request_input_permission", json::object(), false},
    };
    for (const auto &[command, args, task] : commands) {
        SCOPED_TRACE(command);
        const auto reply = send(command, args);
        // A synchronous command has replied before the page's request returns; a task has not.
        EXPECT_EQ(reply->count(), task ? 0 : 1);
        const auto got = settle(reply);
        EXPECT_EQ(reply->count(), 1);
        if (!got) {
            EXPECT_NE(got.error(), deskhost::command_not_found(command));
        }
    }
    for (const std::string_view variant :
         {"Get_preferences", "get_Preferences", "START_INPUT", "stop_input ", "show-settings",
          "dismiss_input_guidE", ""}) {
        SCOPED_TRACE(variant);
        const auto got = settle(send(variant));
        ASSERT_FALSE(got.has_value());
        EXPECT_EQ(got.error(), deskhost::command_not_found(variant));
    }
}

TEST_F(DispatchTest, RepliesWithTheViewTheStatusTextOrNull) {
    const auto view = settle(send("get_preferences"));
    ASSERT_TRUE(view.has_value()) << view.error();
    EXPECT_EQ(view->size(), 2U);
    EXPECT_EQ(view->at("preferences").at("privacyShortcut"), "CommandOrControl+Alt+P");
    EXPECT_EQ(view->at("shortcutAvailable"), true);

    auto changed = view->at("preferences");
    changed["coatId"] = "orange";
    const auto applied = settle(send("set_preferences", {{"preferences", changed}}));
    ASSERT_TRUE(applied.has_value()) << applied.error();
    EXPECT_EQ(applied->at("preferences"), changed);

    const auto status = settle(send("start_input"));
    ASSERT_TRUE(status.has_value()) << status.error();
    EXPECT_TRUE(std::set<json>({"disabled", "listening", "permissionRequired", "unavailable"})
                    .contains(*status))
        << *status;
    EXPECT_EQ(settle(send("stop_input")), json(nullptr));
    EXPECT_EQ(settle(send("set_menu_labels", {{"labels", labels()}})), json(nullptr));
    EXPECT_EQ(program.backend->menus()->item("quit")->shown_text(), "Quit");
}

TEST_F(DispatchTest, AnArgumentThatCannotBeReadIsTheHostsArgumentErrorAndNothingChanges) {
    auto missing_key = labels();
    missing_key.erase("guideTitle");
    auto number = labels();
    number["quit"] = 3;
    struct Case {
        std::string_view name;
        std::string_view command;
        json args;
        std::string_view key;
    };
    const Case cases[] = {
        {"labels missing", "set_menu_labels", json::object(), "labels"},
        {"labels without a key", "set_menu_labels", {{"labels", missing_key}}, "labels"},
        {"a label that is a number", "set_menu_labels", {{"labels", number}}, "labels"},
        {"preferences missing", "set_preferences", json::object(), "preferences"},
        {"a key the record does not have",
         "set_preferences",
         {{"preferences", {{"privacyMode", true}, {"colour", "red"}}}},
         "preferences"},
        {"a value of the wrong type",
         "set_preferences",
         {{"preferences", {{"privacyMode", "yes"}}}},
         "preferences"},
    };
    for (const auto &[name, command, args, key] : cases) {
        SCOPED_TRACE(name);
        const auto got = settle(send(command, args));
        ASSERT_FALSE(got.has_value());
        EXPECT_TRUE(got.error().starts_with(deskhost::argument_error(command, key, "")))
            << got.error();
    }
    EXPECT_EQ(program.backend->menus()->item("quit")->shown_text(), "退出Tovikin");
    EXPECT_FALSE(std::filesystem::exists(program.folder() / "preferences.json"));
    EXPECT_EQ(settle(send("get_preferences"))->at("preferences").at("privacyMode"), false);
}

TEST_F(DispatchTest, AnArgumentNestedDeeperThanTheHostTakesIsTheArgumentErrorAndNeverACrash) {
    struct Case {
        std::string_view command;
        std::string_view key;
        std::size_t depth;
        bool objects;
    };
    const Case cases[] = {
        {"set_preferences", "preferences", 129, false},
        {"set_preferences", "preferences", 3'000, true},
        {"set_preferences", "preferences", 100'000, false},
        {"set_preferences", "preferences", 100'000, true},
        {"set_menu_labels", "labels", 10'000, false},
        {"set_menu_labels", "labels", 100'000, false},
        {"set_menu_labels", "labels", 100'000, true},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(std::string{test.command} + " " + std::to_string(test.depth));
        std::string argument;
        for (std::size_t level = 0; level < test.depth; ++level) {
            argument += test.objects ? R"({"privacyMode":)" : "[";
        }
        argument += test.objects ? "true" : "";
        argument += std::string(test.depth, test.objects ? '}' : ']');
        const auto reply = program.backend->window("pet")->send_text_from_page(
            R"({"id":1,"command":")" + std::string{test.command} + R"(","args":{")" +
            std::string{test.key} + R"(":)" + argument + "}}");
        const auto got = settle(reply);
        ASSERT_FALSE(got.has_value());
        EXPECT_EQ(got.error(), deskhost::argument_error(test.command, test.key,
                                                        "nested deeper than 128 levels"));
    }
    EXPECT_EQ(program.backend->menus()->item("quit")->shown_text(), "退出Tovikin");
    EXPECT_FALSE(std::filesystem::exists(program.folder() / "preferences.json"));
}

TEST_F(DispatchTest, ViewsAndChangedPreferencesKeepTheirMembersInOrder) {
    deskhost::WindowConfig config;
    config.label = "settings";
    ASSERT_TRUE(program.app().create_window(config).has_value());
    const auto record = [](std::string_view coat) {
        return R"({"privacyMode":false,"showKeyboard":true,"showMouse":true,)"
               R"("highlightConsent":false,"noticeSeen":false,)"
               R"("privacyShortcut":"CommandOrControl+Alt+P","coat":0,"coatId":")" +
               std::string{coat} +
               R"(","scale":1.0,"sleepMinutes":5,"language":"auto","leftHandedMouse":false})";
    };
    const auto view = [&](std::string_view coat) {
        return std::expected<std::string, std::string>{R"({"preferences":)" + record(coat) +
                                                       R"(,"shortcutAvailable":true})"};
    };
    const auto got = send("get_preferences");
    EXPECT_EQ(got->text(), view("tuxedo"));
    const auto saved = send("set_preferences", {{"preferences", {{"coatId", "orange"}}}});
    (void)settle(saved);
    EXPECT_EQ(saved->text(), view("orange"));
    for (const std::string_view label : {"pet", "settings"}) {
        SCOPED_TRACE(label);
        const auto events = program.backend->window(label)->events();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().event, "preferences:changed");
        EXPECT_EQ(events.back().text, record("orange"));
    }
}

TEST_F(DispatchTest, TheHostSuppliesTheWindowAndIgnoresPageKeysOfThatName) {
    for (const std::string label : {"settings", "permissions"}) {
        deskhost::WindowConfig config;
        config.label = label;
        ASSERT_TRUE(program.app().create_window(config).has_value());
    }

    const json impostor = {{"window", "settings"}, {"app", 1}, {"controller", nullptr}};
    EXPECT_EQ(settle(send("show_pet_menu", impostor, "pet")), json(nullptr));
    EXPECT_EQ(settle(send("show_pet_menu", {{"window", "pet"}}, "settings")), json(nullptr));
    EXPECT_EQ(program.backend->menus()->popups(), (std::vector<std::string>{"pet", "settings"}));
    EXPECT_TRUE(settle(send("get_preferences", impostor)).has_value());

    // It reads no argument at all, and every window may send it.
    for (const std::string_view from : {"pet", "settings", "permissions"}) {
        SCOPED_TRACE(from);
        const auto reply = send("request_input_permission", impostor, from);
        ASSERT_EQ(reply->count(), 1);
        const auto got = reply_of(reply);
        if (!got) {
            EXPECT_FALSE(got.error().starts_with("invalid args")) << got.error();
            EXPECT_NE(got.error(), deskhost::command_not_found("request_input_permission"));
        }
    }
}

// The pet page's start after its web process ended and the host loaded it again: whether the
// openings it asks for open a window, by what its earlier load had done and who asks.
TEST(DispatchRecoveryTest, APetPageLoadedAgainAfterItsStartAskedForCaptureOpensNothing) {
    struct Case {
        std::string_view name;
        bool capture_asked;
        bool web_process_ended;
        std::string_view opener;
        bool opens;
    };
    const Case cases[] = {
        {"the first load", true, false, "pet", true},
        {"a load after the start had asked for capture", true, true, "pet", false},
        {"a load after a start that ended before asking for capture", false, true, "pet", true},
        {"the guide's own button while the pet recovers", true, true, "permissions", true},
    };
    for (const auto &[name, capture_asked, web_process_ended, opener, opens] : cases) {
        SCOPED_TRACE(name);
        ProgramApp program;
        ASSERT_EQ(program.status(), 0);
        const auto send = [&](std::string_view command, std::string_view from) {
            const auto reply =
                program.backend->window(from)->send_from_page(command, json::object());
            program.backend->run_tasks();
            program.backend->run_posted();
            return reply_of(reply);
        };
        if (opener != "pet") {
            deskhost::WindowConfig config;
            config.label = std::string{opener};
            ASSERT_TRUE(program.app().create_window(config).has_value());
        }
        if (capture_asked) {
            ASSERT_TRUE(send("start_input", "pet").has_value());
        }
        if (web_process_ended) {
            program.pet()->fire_web_process_ended();
        }
        const auto created = [&](std::string_view label) {
            return std::ranges::count(program.backend->created_labels(), label) == 1;
        };
        EXPECT_EQ(send("show_settings", opener), json(nullptr));
        EXPECT_EQ(created("settings"), opens);
        if (opener == "pet") {
            EXPECT_EQ(send("show_input_guide", opener), json(nullptr));
            EXPECT_EQ(created("permissions"), opens);
        }
    }
}

TEST(DispatchRecoveryTest, APetPageLoadedAgainNeitherShowsNorFocusesTheOpenSettingsWindow) {
    ProgramApp program;
    ASSERT_EQ(program.status(), 0);
    const auto send = [&](std::string_view command) {
        const auto reply = program.pet()->send_from_page(command, json::object());
        program.backend->run_tasks();
        program.backend->run_posted();
        return reply_of(reply);
    };
    ASSERT_TRUE(send("start_input").has_value());
    ASSERT_EQ(send("show_settings"), json(nullptr));
    const auto settings = program.backend->window("settings");
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(program.app().get_window("settings")->hide().has_value());
    const int focused = settings->focus_count();

    program.pet()->fire_web_process_ended();
    ASSERT_TRUE(send("start_input").has_value());
    EXPECT_EQ(send("show_settings"), json(nullptr));
    EXPECT_FALSE(settings->visible());
    EXPECT_EQ(settings->focus_count(), focused);

    // The tray's entry is the user's own choice, recovery or not.
    ASSERT_TRUE(program.backend->menus()->click("settings"));
    program.backend->run_tasks();
    program.backend->run_posted();
    EXPECT_TRUE(settings->visible());
    EXPECT_EQ(settings->focus_count(), focused + 1);
}

} // namespace
} // namespace tovikin
