// The application against the in-memory platform: start-up order and failures, shared state,
// windows by label and the routing of page requests.

#include "bridge/page_request.hpp"
#include "deskhost/app.hpp"
#include "testing/fake_backend.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace deskhost {
namespace {

using testing::FakeBackend;
using testing::FakeBackendOperation;
using testing::FakeReply;

WindowConfig window(std::string label, bool visible = true) {
    WindowConfig config;
    config.label = std::move(label);
    config.visible = visible;
    return config;
}

class NoAssets final : public AssetProvider {
  public:
    [[nodiscard]] std::vector<std::string> keys() const override { return {}; }
    [[nodiscard]] std::expected<Asset, std::string> get(std::string_view) const override {
        return std::unexpected(std::string{"none"});
    }
};

Context context(std::vector<WindowConfig> windows) {
    Context context;
    context.config.product_name = "Tovikin";
    context.config.identifier = "com.example.test";
    context.config.windows = std::move(windows);
    context.assets = std::make_shared<NoAssets>();
    context.access.rules = {
        {"plugin:event|listen", {"pet", "settings"}, true},
        {"plugin:event|unlisten", {"pet", "settings"}, true},
        {"plugin:window|start_dragging", {"pet"}, true},
    };
    return context;
}

std::expected<nlohmann::json, std::string> reply_of(const std::shared_ptr<FakeReply> &reply) {
    const auto got = reply->get();
    return got ? *got : std::unexpected(std::string{"<no reply>"});
}

// Members out of their sorted order, at two levels.
constexpr std::string_view ordered_text = R"({"secure":false,"keys":["KeyA"],"a":{"z":1,"y":2}})";

// An application on the fake platform with the windows pet, settings and permissions, whose
// handler answers "echo" with its arguments, "ordered" with `ordered_text` and "throw" by
// throwing.
class RunningApp : public ::testing::Test {
  protected:
    void SetUp() override {
        auto built =
            Builder{}
                .manage<int>(5)
                .manage<int>(6)
                .manage<std::string>("shared")
                .invoke_handler([](const App &, Request &request) {
                    if (request.command == "echo") {
                        request.responder.resolve(request.args);
                        return true;
                    }
                    if (request.command == "throw") {
                        throw std::runtime_error("boom");
                    }
                    if (request.command == "ordered") {
                        request.responder.resolve(*JsonText::from(std::string{ordered_text}));
                        return true;
                    }
                    return false;
                })
                .build(context({window("pet", false), window("settings"), window("permissions")}),
                       backend);
        ASSERT_TRUE(built.has_value()) << built.error();
        application.emplace(std::move(*built));
        ASSERT_EQ(application->run(), 0);
    }

    [[nodiscard]] App app() const { return application->handle(); }

    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    std::optional<Application> application;
};

TEST(AppStartup, CreatesTheConfiguredWindowsBeforeTheSetupHook) {
    auto backend = std::make_shared<FakeBackend>();
    auto later = window("later");
    later.create = false;
    std::vector<std::string> seen;
    auto app = Builder{}
                   .setup([&](const App &app) -> std::expected<void, std::string> {
                       seen = backend->created_labels();
                       EXPECT_TRUE(app.get_window("pet").has_value());
                       EXPECT_FALSE(backend->window("pet")->visible());
                       EXPECT_FALSE(app.get_window("later").has_value());
                       return {};
                   })
                   .build(context({window("pet", false), later}), backend);
    ASSERT_TRUE(app.has_value());
    EXPECT_EQ(app->run(), 0);
    EXPECT_EQ(seen, std::vector<std::string>{"pet"});
    EXPECT_FALSE(backend->exit_status().has_value());
}

TEST(AppStartup, FailuresAreReportedAndEndWithStatus101) {
    struct Case {
        bool window_fails;
        std::string expected_report;
        bool hook_runs;
    };
    const Case cases[] = {
        {false, "Failed to setup app: error encountered during setup hook: pet window missing\n",
         true},
        {true, "Failed to setup app: no display for windows\n", false},
    };
    for (const auto &test : cases) {
        auto backend = std::make_shared<FakeBackend>();
        if (test.window_fails) {
            backend->fail(FakeBackendOperation::create_window, "no display for windows");
        }
        bool hook_ran = false;
        auto app = Builder{}
                       .setup([&](const App &) -> std::expected<void, std::string> {
                           hook_ran = true;
                           return std::unexpected(std::string{"pet window missing"});
                       })
                       .build(context({window("pet", false)}), backend);
        ASSERT_TRUE(app.has_value());
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(app->run(), setup_failure_status);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), test.expected_report);
        EXPECT_EQ(hook_ran, test.hook_runs);
        EXPECT_EQ(backend->exit_status(), setup_failure_status);
    }
}

TEST(AppStartup, BuildRefusesAnUnusableContext) {
    auto twice = context({window("pet"), window("pet")});
    auto unnamed = context({});
    unnamed.config.identifier.clear();
    auto without_assets = context({});
    without_assets.assets.reset();
    EXPECT_EQ(Builder{}.build(twice, std::make_shared<FakeBackend>()).error(),
              "the window label `pet` is configured twice");
    EXPECT_FALSE(Builder{}.build(unnamed, std::make_shared<FakeBackend>()).has_value());
    EXPECT_FALSE(Builder{}.build(without_assets, std::make_shared<FakeBackend>()).has_value());
    EXPECT_FALSE(Builder{}.build(context({}), nullptr).has_value());
}

TEST_F(RunningApp, SharedStateIsOneRecordPerTypeAndTheFirstRegistrationStays) {
    EXPECT_EQ(app().state<int>(), 5);
    app().state<int>() = 9;
    EXPECT_EQ(app().state<int>(), 9);
    EXPECT_EQ(app().state<std::string>(), "shared");
    EXPECT_THROW((void)app().state<double>(), std::out_of_range);
}

TEST_F(RunningApp, PageRequestsAreRoutedThroughTheAccessList) {
    struct Case {
        std::string label;
        std::string command;
        nlohmann::json args;
        bool local_page;
        std::expected<nlohmann::json, std::string> reply;
    };
    const nlohmann::json listen_args{{"event", "tap:left"}, {"handler", 3}};
    const Case cases[] = {
        {"pet", "plugin:event|listen", listen_args, true, 3},
        {"settings", "plugin:event|listen", listen_args, true, 3},
        {"permissions", "plugin:event|listen", listen_args, true,
         std::unexpected("plugin:event|listen not allowed on window \"permissions\"")},
        {"pet", "plugin:event|listen", listen_args, false,
         std::unexpected("plugin:event|listen not allowed on window \"pet\"")},
        {"pet",
         "plugin:event|listen",
         {{"handler", 3}},
         true,
         std::unexpected("invalid args `event` for command `plugin:event|listen`: missing "
                         "required key")},
        // A handler is a request id of the page: a non-negative integer, nothing else.
        {"pet",
         "plugin:event|listen",
         {{"event", "tap:left"}, {"handler", -5}},
         true,
         std::unexpected("invalid args `handler` for command `plugin:event|listen`: expected an "
                         "integer from 0 to 18446744073709551615, found -5")},
        {"pet",
         "plugin:event|listen",
         {{"event", "tap:left"}, {"handler", 2.5}},
         true,
         std::unexpected("invalid args `handler` for command `plugin:event|listen`: expected an "
                         "integer from 0 to 18446744073709551615, found 2.5")},
        {"pet",
         "plugin:event|listen",
         {{"event", "tap:left"}, {"handler", "3"}},
         true,
         std::unexpected("invalid args `handler` for command `plugin:event|listen`: expected an "
                         "integer from 0 to 18446744073709551615, found string")},
        {"pet",
         "plugin:event|listen",
         {{"event", "tap:left"}, {"handler", 18446744073709551615u}},
         true,
         18446744073709551615u},
        {"settings", "plugin:event|unlisten", listen_args, true, nullptr},
        {"permissions", "plugin:event|unlisten", listen_args, true,
         std::unexpected("plugin:event|unlisten not allowed on window \"permissions\"")},
        {"pet", "plugin:window|start_dragging", {}, true, nullptr},
        {"settings",
         "plugin:window|start_dragging",
         {},
         true,
         std::unexpected("plugin:window|start_dragging not allowed on window \"settings\"")},
        {"pet",
         "plugin:event|emit",
         {},
         true,
         std::unexpected("plugin:event|emit not allowed on window \"pet\"")},
        {"permissions", "echo", {{"a", 1}}, true, nlohmann::json{{"a", 1}}},
        {"permissions",
         "echo",
         {{"a", 1}},
         false,
         std::unexpected("echo not allowed on window \"permissions\"")},
        {"pet", "Echo", {}, true, std::unexpected(std::string{"command Echo not found"})},
        {"pet", "throw", {}, true, std::unexpected(std::string{"command `throw` failed: boom"})},
    };
    for (const auto &test : cases) {
        const auto reply =
            backend->window(test.label)->send_from_page(test.command, test.args, test.local_page);
        EXPECT_EQ(reply_of(reply), test.reply) << test.label << " " << test.command;
        EXPECT_EQ(reply->count(), 1) << test.label << " " << test.command;
    }
    EXPECT_EQ(backend->window("pet")->drag_count(), 1);
    EXPECT_EQ(backend->window("settings")->drag_count(), 0);
}

TEST(PageRequest, ReadsIdCommandAndArguments) {
    using namespace std::string_literals;
    struct Case {
        std::string json;
        std::expected<std::string, std::string> command;
    };
    const Case cases[] = {
        {R"({"id":1,"command":"get_preferences","args":{}})", "get_preferences"},
        {R"({"id":2,"command":"x"})", "x"},
        {R"({"id":3,"command":"x","args":null})", "x"},
        {R"({"id":4,"command":"x","args":[1]})",
         std::unexpected(std::string{"invalid args for command `x`: expected an object"})},
        {R"({"command":"x","args":{}})",
         std::unexpected(std::string{"invalid request: missing request id"})},
        {R"({"id":-1,"command":"x"})",
         std::unexpected(std::string{"invalid request: missing request id"})},
        {R"({"id":5,"command":7})",
         std::unexpected(std::string{"invalid request: missing command name"})},
        {R"(["x"])", std::unexpected(std::string{"invalid request: not a JSON object"})},
        {"{not json", std::unexpected(std::string{"invalid request: not a JSON object"})},
        // A key named twice anywhere is refused, though the parsed value would keep the last.
        {R"({"id":6,"command":"set_preferences","args":{"preferences":{"coat":1,"coat":2}}})",
         std::unexpected(std::string{"invalid args `preferences` for command `set_preferences`: "
                                     "duplicate field `coat`"})},
        {R"({"args":{"coat":1,"c\u006fat":2},"command":"x","id":7})",
         std::unexpected(
             std::string{"invalid args `coat` for command `x`: duplicate field `coat`"})},
        {R"({"id":8,"command":"x","args":{"a":[{"b":{"c":1}},{"b":{"d":2,"d":3}}],"e":{"d":4}}})",
         std::unexpected(std::string{"invalid args `a` for command `x`: duplicate field `d`"})},
        {R"({"id":9,"command":"x","args":{"a":{"b":1},"c":{"b":2},"b":[{"b":3},{"b":4}]}})", "x"},
        {R"({"id":10,"id":11,"command":"x"})",
         std::unexpected(std::string{"invalid request: duplicate field `id`"})},
        {R"({"id":12,"command":"x","args":{},"args":{}})",
         std::unexpected(std::string{"invalid request: duplicate field `args`"})},
        // Exactly one JSON value: whitespace around it as JSON allows, nothing else.
        {" \t\r\n{\"id\":13,\"command\":\"x\"} \t\r\n", "x"},
        {"\xEF\xBB\xBF{\"id\":14,\"command\":\"x\"}",
         std::unexpected(std::string{"invalid request: not a JSON object"})},
        {"{\"id\":15,\"command\":\"x\"}\0garbage"s,
         std::unexpected(std::string{"invalid request: not a JSON object"})},
        {"{\"id\":16,\"command\":\"x\"}\0"s,
         std::unexpected(std::string{"invalid request: not a JSON object"})},
        {R"({"id":17,"command":"x"} xyz)",
         std::unexpected(std::string{"invalid request: not a JSON object"})},
        {"\xC2\xA0{\"id\":18,\"command\":\"x\"}",
         std::unexpected(std::string{"invalid request: not a JSON object"})},
        // A command name may hold any character, a NUL among them.
        {R"({"id":19,"command":"a\u0000b"})", "a\0b"s},
    };
    for (const auto &test : cases) {
        const auto parsed = bridge::parse_page_request(test.json);
        if (test.command) {
            ASSERT_TRUE(parsed.has_value()) << test.json << ": " << parsed.error();
            EXPECT_EQ(parsed->command, *test.command);
            EXPECT_TRUE(parsed->args.is_object());
        } else {
            ASSERT_FALSE(parsed.has_value()) << test.json;
            EXPECT_EQ(parsed.error(), test.command.error());
        }
    }
}

// `depth` arrays, or objects with the key "k", one inside the other.
std::string nested(std::size_t depth, bool objects) {
    std::string text;
    text.reserve(depth * 6);
    for (std::size_t level = 0; level < depth; ++level) {
        text += objects ? R"({"k":)" : "[";
    }
    text += objects ? "null" : "";
    for (std::size_t level = 0; level < depth; ++level) {
        text += objects ? '}' : ']';
    }
    return text;
}

TEST(PageRequest, RefusesValuesNestedDeeperThanTheBoundWithoutBuildingThem) {
    struct Case {
        std::size_t depth;
        bool objects;
    };
    // Up to the bound an argument is taken, whatever it holds; beyond it, even a million levels
    // deep, it is refused with the argument error and no request is made of it.
    const Case cases[] = {{bridge::max_nesting, false},
                          {bridge::max_nesting, true},
                          {bridge::max_nesting + 1, false},
                          {bridge::max_nesting + 1, true},
                          {3'000, false},
                          {10'000, true},
                          {100'000, false},
                          {100'000, true},
                          {1'000'000, false}};
    for (const auto &test : cases) {
        const auto argument = nested(test.depth, test.objects);
        const auto parsed = bridge::parse_page_request(
            R"({"id":6,"command":"set_menu_labels","args":{"other":1,"labels":)" + argument + "}}");
        if (test.depth <= bridge::max_nesting) {
            ASSERT_TRUE(parsed.has_value()) << test.depth << ": " << parsed.error();
            EXPECT_EQ(parsed->args.at("labels").dump(), argument);
        } else {
            ASSERT_FALSE(parsed.has_value()) << test.depth;
            EXPECT_EQ(parsed.error(), "invalid args `labels` for command `set_menu_labels`: nested "
                                      "deeper than 128 levels")
                << test.depth;
        }
    }
    // Outside the arguments, the request as a whole is refused.
    for (const auto &json : {R"({"id":7,"command":"x","other":)" + nested(100'000, false) + "}",
                             R"({"id":8,"command":"x","args":)" + nested(100'000, false) + "}"}) {
        const auto parsed = bridge::parse_page_request(json);
        ASSERT_FALSE(parsed.has_value());
        EXPECT_EQ(parsed.error(), "invalid request: nested deeper than 128 levels");
    }
}

TEST(PageReplies, ARequestGetsExactlyOneReplyEvenWhenItsResponderIsDropped) {
    auto backend = std::make_shared<FakeBackend>();
    std::optional<Responder> kept;
    auto built =
        Builder{}
            .invoke_handler([&](const App &app, Request &request) {
                if (request.command == "later") {
                    app.spawn(
                        [responder = std::make_shared<Responder>(std::move(request.responder))] {
                            responder->resolve("done");
                            responder->resolve("again");
                        });
                } else if (request.command == "keep") {
                    kept.emplace(std::move(request.responder));
                }
                return true;
            })
            .build(context({window("pet")}), backend);
    ASSERT_TRUE(built.has_value());
    ASSERT_EQ(built->run(), 0);
    const auto pet = backend->window("pet");
    const auto later = pet->send_from_page("later", {});
    const auto kept_reply = pet->send_from_page("keep", {});
    const auto dropped = pet->send_from_page("drop", {});
    EXPECT_FALSE(later->get().has_value());
    EXPECT_EQ(backend->run_tasks(), 1u);
    EXPECT_EQ(reply_of(later), nlohmann::json("done"));
    EXPECT_EQ(later->count(), 1);
    EXPECT_EQ(reply_of(dropped),
              std::unexpected(std::string{"the request was dropped without a reply"}));
    EXPECT_FALSE(kept_reply->get().has_value());
    kept.reset();
    EXPECT_EQ(kept_reply->count(), 1);
}

TEST_F(RunningApp, WindowsAreFoundByLabelUntilTheyClose) {
    const auto settings = app().get_window("settings");
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(app().create_window(window("settings")).error(),
              "a window with the label `settings` already exists");

    std::vector<WindowEvent> events;
    settings->on_window_event([&](const WindowEvent &event) { events.push_back(event); });
    backend->window("settings")->fire_moved({-40, 120});
    // A window whose page is loaded again in a new web process is the same window.
    backend->window("settings")->fire_web_process_ended();
    EXPECT_EQ(app().get_window("settings")->label(), "settings");
    ASSERT_TRUE(settings->close().has_value());
    backend->run_posted();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(std::get<WindowMoved>(events[0]).position, (PhysicalPosition{-40, 120}));
    EXPECT_TRUE(std::holds_alternative<WebProcessEnded>(events[1]));
    EXPECT_TRUE(std::holds_alternative<WindowDestroyed>(events[2]));

    EXPECT_FALSE(app().get_window("settings").has_value());
    EXPECT_EQ(settings->show().error(), "the window `settings` is closed");
    EXPECT_FALSE(app().emit_to("settings", "x", nullptr).has_value());
    auto again = window("settings");
    again.title = "Settings";
    const auto reopened = app().create_window(again);
    ASSERT_TRUE(reopened.has_value());
    EXPECT_EQ(backend->window("settings")->title(), "Settings");
}

// The fake platform whose main thread, right after building a window for a caller on another
// thread, handles the user's close of it before that caller resumes.
class CloseBeforeCallerResumes final : public Backend {
  public:
    std::expected<std::shared_ptr<WindowBackend>, std::string>
    create_window(const WindowConfig &config, WindowCallbacks callbacks) override {
        m_built = config.label;
        return fake->create_window(config, std::move(callbacks));
    }
    int run(std::function<void()> on_ready) override { return fake->run(std::move(on_ready)); }
    void exit(int status) override { fake->exit(status); }
    bool post(std::function<void()> work) override { return fake->post(std::move(work)); }
    bool post_and_wait(std::function<void()> work) override {
        m_built.reset();
        work();
        if (m_built) {
            fake->window(*m_built)->fire_closed();
        }
        return true;
    }
    void spawn(std::function<void()> task) override { fake->spawn(std::move(task)); }
    std::expected<std::vector<Monitor>, std::string> monitors() override {
        return fake->monitors();
    }
    std::expected<PhysicalPoint, std::string> cursor_position() override {
        return fake->cursor_position();
    }
    std::expected<std::filesystem::path, std::string>
    app_local_data_dir(std::string_view identifier) override {
        return fake->app_local_data_dir(identifier);
    }
    std::shared_ptr<Menus> create_menus(MenuEventHandler on_event) override {
        return fake->create_menus(std::move(on_event));
    }
    std::shared_ptr<Tray> create_tray() override { return fake->create_tray(); }
    std::expected<std::shared_ptr<GlobalShortcuts>, std::string>
    install_shortcuts(ShortcutHandler on_event) override {
        return fake->install_shortcuts(std::move(on_event));
    }

    const std::shared_ptr<FakeBackend> fake = std::make_shared<FakeBackend>();

  private:
    std::optional<std::string> m_built;
};

TEST(AppWindows, AWindowClosedBeforeItsCreatorResumesFreesItsLabel) {
    auto backend = std::make_shared<CloseBeforeCallerResumes>();
    auto built = Builder{}.build(context({}), backend);
    ASSERT_TRUE(built.has_value()) << built.error();
    const App app = built->handle();

    const auto first = app.create_window(window("settings"));
    ASSERT_TRUE(first.has_value()) << first.error();
    EXPECT_EQ(first->show().error(), "the window `settings` is closed");
    EXPECT_FALSE(app.get_window("settings").has_value());
    EXPECT_TRUE(app.create_window(window("settings")).has_value());
}

TEST_F(RunningApp, EventsGoToTheNamedWindowOnly) {
    ASSERT_TRUE(app().emit_to("settings", "preferences:changed", {{"scale", 1.5}}).has_value());
    ASSERT_TRUE(app().emit_to("pet", "tap:left", "Left").has_value());
    EXPECT_EQ(backend->window("settings")->events(),
              (std::vector<testing::SentEvent>{{"preferences:changed", {{"scale", 1.5}}}}));
    EXPECT_EQ(backend->window("pet")->events(),
              (std::vector<testing::SentEvent>{{"tap:left", "Left"}}));
    EXPECT_TRUE(backend->window("permissions")->events().empty());
    EXPECT_EQ(app().emit_to("nobody", "x", nullptr).error(), "no window with the label `nobody`");
}

TEST_F(RunningApp, TextPayloadsAndRepliesReachThePageAsWritten) {
    const auto text = *JsonText::from(std::string{ordered_text});
    ASSERT_TRUE(app().emit_to("pet", "props:state", text).has_value());
    ASSERT_TRUE(app().get_window("pet")->emit("props:state", text).has_value());
    const auto events = backend->window("pet")->events();
    ASSERT_EQ(events.size(), 2u);
    for (const auto &event : events) {
        EXPECT_EQ(event.text, ordered_text);
    }
    EXPECT_EQ(backend->window("pet")->send_from_page("ordered", {})->text(),
              (std::expected<std::string, std::string>{ordered_text}));
    // A value handed over as nlohmann::json goes compact, its keys sorted.
    ASSERT_TRUE(app().emit_to("settings", "x", nlohmann::json::parse(ordered_text)).has_value());
    EXPECT_EQ(backend->window("settings")->events().at(0).text,
              R"({"a":{"y":2,"z":1},"keys":["KeyA"],"secure":false})");
}

TEST(JsonText, TakesExactlyOneJsonValue) {
    using namespace std::string_literals;
    const std::pair<std::string, bool> cases[] = {
        {R"({"b":1,"a":2})", true},
        {" \t\r\n[1, 2]\n", true},
        {"null", true},
        {R"("text")", true},
        {"", false},
        {"   ", false},
        {R"({"a":1} {"b":2})", false},
        {R"({"a":1} x)", false},
        {"{\"a\":1}\0"s, false},
        {"{\"a\":1}\0garbage"s, false},
        {"\xEF\xBB\xBF{}", false},
        {"{}\f", false},
        {"\"\xFF\"", false},
        {"{a:1}", false},
        {"NaN", false},
    };
    for (const auto &[text, valid] : cases) {
        const auto checked = JsonText::from(text);
        EXPECT_EQ(checked.has_value(), valid) << text;
        if (checked) {
            EXPECT_EQ(checked->text(), text);
        }
    }
}

TEST_F(RunningApp, WindowOperationsReachThePlatformAndReportItsFailures) {
    const auto pet = *app().get_window("pet");
    const auto fake = backend->window("pet");
    ASSERT_TRUE(pet.set_size({480.0, 408.0}).has_value());
    ASSERT_TRUE(pet.set_position({120, -40}).has_value());
    ASSERT_TRUE(pet.set_title("Pet").has_value());
    ASSERT_TRUE(pet.show().has_value());
    EXPECT_EQ(fake->size(), (LogicalSize{480.0, 408.0}));
    EXPECT_EQ(fake->position(), (PhysicalPosition{120, -40}));
    EXPECT_EQ(fake->title(), "Pet");
    EXPECT_TRUE(pet.is_visible().value_or(false));
    EXPECT_EQ(pet.set_size({0.0, 10.0}).error(), "a window size must be positive");

    fake->fail(testing::FakeWindowOperation::center, "no monitor");
    EXPECT_EQ(pet.center().error(), "no monitor");
    backend->set_monitors({Monitor{.name = "a", .position = {-1920, 0}, .size = {1920, 1080}}});
    backend->set_cursor_position({10.5, 20.0});
    EXPECT_EQ(pet.available_monitors().value().front().position, (PhysicalPosition{-1920, 0}));
    EXPECT_EQ(app().cursor_position().value(), (PhysicalPoint{10.5, 20.0}));
    backend->set_data_home("/tmp/deskhost-home");
    EXPECT_EQ(app().app_local_data_dir().value(), "/tmp/deskhost-home/com.example.test");
}

TEST_F(RunningApp, WorkRunsOnAMainThreadOfItsOwnAndExitEndsTheLoop) {
    std::vector<std::string> order;
    std::thread::id posted_on;
    bool nested_inline = false;
    app().post([&] {
        posted_on = std::this_thread::get_id();
        order.emplace_back("posted");
    });
    EXPECT_TRUE(app().post_and_wait([&] {
        // Waiting on the main thread runs at once instead of waiting for itself.
        nested_inline = app().post_and_wait([&] { order.emplace_back("nested"); });
        order.emplace_back("waited");
    }));
    EXPECT_EQ(backend->run_posted(), 1u);
    EXPECT_NE(posted_on, std::this_thread::get_id());
    EXPECT_TRUE(nested_inline);
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "nested", "waited"}));

    bool destroyed = false;
    app().get_window("pet")->on_window_event([&](const WindowEvent &event) {
        destroyed = std::holds_alternative<WindowDestroyed>(event);
    });
    const auto pet = *app().get_window("pet");
    app().exit(3);
    app().exit(4);
    EXPECT_EQ(backend->exit_status(), 3);
    backend->run_posted();
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(app().post_and_wait([&] { order.emplace_back("too late"); }));
    EXPECT_EQ(pet.post_show().error(), "the window `pet` is closed");
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(RunningApp, ClosingTakesEffectInALaterTurnAndFocusingAHiddenWindowShowsIt) {
    const auto pet = *app().get_window("pet");
    ASSERT_TRUE(pet.set_focus().has_value());
    EXPECT_TRUE(backend->window("pet")->visible());

    bool listed_after_close = false;
    ASSERT_TRUE(app().post_and_wait([&] {
        ASSERT_TRUE(pet.close().has_value());
        listed_after_close = app().get_window("pet").has_value();
    }));
    EXPECT_TRUE(listed_after_close);
    backend->run_posted();
    EXPECT_FALSE(app().get_window("pet").has_value());
    EXPECT_TRUE(backend->window("pet")->closed());
}

TEST_F(RunningApp, PostedWindowOperationsNeverWaitAndFailAtOnceOnlyForAGoneWindow) {
    const auto pet = *app().get_window("pet");
    const auto fake = backend->window("pet");
    // The main thread waits for a lock this thread holds meanwhile: a waiting operation would
    // never return, a posted one does.
    std::mutex record;
    {
        std::scoped_lock guard{record};
        app().post([&] { std::scoped_lock main_guard{record}; });
        EXPECT_TRUE(pet.post_set_size({480.0, 408.0}).has_value());
        EXPECT_TRUE(pet.post_show().has_value());
        EXPECT_TRUE(pet.post_set_focus().has_value());
    }
    backend->run_posted();
    EXPECT_EQ(fake->size(), (LogicalSize{480.0, 408.0}));
    EXPECT_TRUE(fake->visible());
    EXPECT_EQ(fake->focus_count(), 1);

    // The operation's own failure comes later and is dropped; a size is checked at once.
    fake->fail(testing::FakeWindowOperation::set_size, "no size");
    EXPECT_TRUE(pet.post_set_size({10.0, 10.0}).has_value());
    EXPECT_EQ(pet.post_set_size({0.0, 10.0}).error(), "a window size must be positive");
    backend->run_posted();
    EXPECT_EQ(fake->size(), (LogicalSize{480.0, 408.0}));

    EXPECT_TRUE(pet.post_close().has_value());
    backend->run_posted();
    EXPECT_TRUE(fake->closed());
    for (const auto &posted : {pet.post_show(), pet.post_set_focus(), pet.post_close(),
                               pet.post_set_size({10.0, 10.0})}) {
        EXPECT_EQ(posted.error(), "the window `pet` is closed");
    }
}

TEST_F(RunningApp, AMoveIsReportedOnlyWhenThePositionChangedAndShowingIsNone) {
    const auto pet = *app().get_window("pet");
    std::vector<PhysicalPosition> moves;
    pet.on_window_event([&](const WindowEvent &event) {
        if (const auto *moved = std::get_if<WindowMoved>(&event)) {
            moves.push_back(moved->position);
        }
    });
    ASSERT_TRUE(pet.set_position({10, 20}).has_value());
    ASSERT_TRUE(pet.show().has_value());
    const auto fake = backend->window("pet");
    for (const PhysicalPosition position : {PhysicalPosition{10, 20}, PhysicalPosition{30, 40},
                                            PhysicalPosition{30, 40}, PhysicalPosition{10, 20}}) {
        fake->fire_moved(position);
    }
    EXPECT_EQ(moves, (std::vector<PhysicalPosition>{{30, 40}, {10, 20}}));
}

TEST(FakeThreads, ALockHeldWhileWaitingForTheMainThreadFailsTheTestInsteadOfHanging) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto wait_under_lock = [] {
        auto backend = std::make_shared<FakeBackend>();
        backend->set_wait_limit(std::chrono::milliseconds{100});
        auto built = Builder{}.build(context({window("pet", false)}), backend);
        ASSERT_TRUE(built.has_value());
        ASSERT_EQ(built->run(), 0);
        const auto pet = *built->handle().get_window("pet");
        std::mutex record;
        std::scoped_lock guard{record};
        built->handle().post([&] { std::scoped_lock main_guard{record}; });
        static_cast<void>(pet.show());
    };
    EXPECT_DEATH(wait_under_lock(), "does it wait for a lock held while waiting for it");
}

TEST(AppDesktop, MenuClicksAndShortcutPressesReachTheirHandlersWithTheApplication) {
    auto backend = std::make_shared<FakeBackend>();
    std::vector<std::string> clicks;
    auto built = Builder{}
                     .manage<std::string>("state")
                     .on_menu_event([&](const App &app, const MenuEvent &event) {
                         clicks.push_back(app.state<std::string>() + ":" + event.id);
                     })
                     .build(context({window("pet")}), backend);
    ASSERT_TRUE(built.has_value());
    const auto app = built->handle();
    const auto item = app.menus().create_check_item("privacy", "Privacy", false);
    ASSERT_TRUE(item.has_value());
    const auto menu = app.menus().create_menu({*item});
    ASSERT_TRUE(menu.has_value());
    ASSERT_TRUE(backend->menus()->click("privacy"));
    EXPECT_EQ(clicks, std::vector<std::string>{"state:privacy"});
    EXPECT_TRUE((*item)->is_checked().value_or(false));

    EXPECT_EQ(app.shortcuts(), nullptr);
    int presses = 0;
    ASSERT_TRUE(app.install_shortcuts([&](const App &, const ShortcutEvent &event) {
                       presses += event.state == ShortcutState::pressed ? 1 : 0;
                   })
                    .has_value());
    ASSERT_NE(app.shortcuts(), nullptr);
    ASSERT_TRUE(app.shortcuts()->register_shortcut("CommandOrControl+Alt+P").has_value());
    EXPECT_TRUE(backend->shortcuts()->press("Control+Alt+P"));
    EXPECT_EQ(presses, 1);

    ASSERT_TRUE(app.tray()
                    .create({.id = "tray",
                             .png = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a},
                             .tooltip = "T",
                             .menu = *menu})
                    .has_value());
    EXPECT_NE(backend->tray()->icon("tray"), nullptr);
}

TEST(AppDesktop, AHandlerThatThrowsLosesOnlyItsEvent) {
    auto backend = std::make_shared<FakeBackend>();
    int clicks = 0;
    auto built = Builder{}
                     .on_menu_event([&](const App &, const MenuEvent &) {
                         ++clicks;
                         throw std::runtime_error("menu handler failed");
                     })
                     .build(context({window("pet")}), backend);
    ASSERT_TRUE(built.has_value());
    ASSERT_EQ(built->run(), 0);
    const auto app = built->handle();
    const auto item = app.menus().create_item("quit", "Quit");
    ASSERT_TRUE(item.has_value());
    ASSERT_TRUE(app.menus().create_menu({*item}).has_value());
    ASSERT_TRUE(app.install_shortcuts([](const App &, const ShortcutEvent &) {
                       throw std::runtime_error("shortcut handler failed");
                   })
                    .has_value());
    ASSERT_TRUE(app.shortcuts()->register_shortcut("Alt+P").has_value());
    const auto pet = app.get_window("pet");
    ASSERT_TRUE(pet.has_value());
    int moves = 0;
    pet->on_window_event([](const WindowEvent &) { throw 7; });
    pet->on_window_event([&](const WindowEvent &) { ++moves; });

    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(backend->menus()->click("quit"));
    EXPECT_TRUE(backend->menus()->click("quit"));
    EXPECT_TRUE(backend->shortcuts()->press("Alt+P"));
    backend->window("pet")->fire_moved({1, 2});
    // Each is dropped with one line that names where.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "deskhost: dropped an exception of the menu-event handler: menu handler failed\n"
              "deskhost: dropped an exception of the menu-event handler: menu handler failed\n"
              "deskhost: dropped an exception of the shortcut handler: shortcut handler failed\n"
              "deskhost: dropped an exception of a window-event handler of `pet`: an exception "
              "of unknown type\n");
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(moves, 1);
}

TEST(AppDesktop, AShortcutFacilityThatCannotBeInstalledIsReported) {
    auto backend = std::make_shared<FakeBackend>();
    backend->fail(FakeBackendOperation::install_shortcuts, "the keyboard is taken");
    auto built = Builder{}.build(context({}), backend);
    ASSERT_TRUE(built.has_value());
    EXPECT_EQ(built->handle().install_shortcuts([](const App &, const ShortcutEvent &) {}).error(),
              "the keyboard is taken");
    EXPECT_EQ(built->handle().shortcuts(), nullptr);
}

} // namespace
} // namespace deskhost
