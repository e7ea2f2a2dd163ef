#include "settings/store.hpp"

#include "settings/preferences_file.hpp"
#include "settings/preferences_json.hpp"
#include "settings_test_app.hpp"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cmath>
#include <limits>

namespace tovikin::settings {
namespace {

namespace fs = std::filesystem;
using deskhost::LogicalSize;
using deskhost::testing::SentEvent;
using test_support::contents;
using test_support::poison;
using test_support::TestApp;
using test_support::TestAppOptions;

const std::string unusable = "设置不可用";
const std::string format_error = "快捷键格式无效，例如 CommandOrControl+Alt+P";
const std::string register_error = "快捷键无法注册：组合可能被占用。原快捷键保持不变。";
const std::string save_error = "设置保存失败，请检查本机存储权限";

// The application after its setup hook has loaded the preferences.
TestAppOptions loaded(TestAppOptions options = {}) {
    options.setup = [](const deskhost::App &app) { return settings::setup(app); };
    return options;
}

// A valid accelerator padded with blanks, which the parser ignores, to `bytes` bytes.
std::string padded_shortcut(std::size_t bytes) {
    const std::string head = "Alt+Shift+";
    return head + std::string(bytes - head.size() - 1, ' ') + "K";
}

LogicalSize scaled(float scale) {
    return {400.0 * static_cast<double>(scale), 340.0 * static_cast<double>(scale)};
}

Preferences with_shortcut(std::string shortcut) {
    Preferences preferences;
    preferences.privacy_shortcut = std::move(shortcut);
    return preferences;
}

nlohmann::json payload(const Preferences &preferences) {
    return nlohmann::json::parse(write_compact(preferences));
}

TEST(SettingsView, IsTheCompactRecordFollowedByTheFlag) {
    EXPECT_EQ(write_json(View{}),
              R"({"preferences":{"privacyMode":false,"showKeyboard":true,"showMouse":true,)"
              R"("highlightConsent":false,"noticeSeen":false,)"
              R"("privacyShortcut":"CommandOrControl+Alt+P","coat":0,"coatId":"tuxedo",)"
              R"("scale":1.0,"sleepMinutes":5,"language":"auto","leftHandedMouse":false},)"
              R"("shortcutAvailable":false})");
    Preferences preferences;
    preferences.scale = 0.85f;
    preferences.language = "zh-CN";
    EXPECT_EQ(write_json(View{preferences, true}),
              R"({"preferences":)" + write_compact(preferences) + R"(,"shortcutAvailable":true})");
}

TEST(SettingsSetup, LoadsTheFileSilentlyAndRegistersItsShortcut) {
    struct Case {
        const char *name;
        TestAppOptions options;
        Preferences in_force;
        std::vector<std::string> registered;
        bool available;
    };
    Preferences scaled_up = with_shortcut("Alt+Shift+K");
    scaled_up.scale = max_scale;
    const std::string long_shortcut = padded_shortcut(70);
    const Case cases[] = {
        {"no file", {}, {}, {"Control+Alt+P"}, true},
        {"scale 3 loads as 1.6",
         {.stored = R"({"scale":3,"privacyShortcut":"Alt+Shift+K"})"},
         scaled_up,
         {"Alt+Shift+K"},
         true},
        {"one extra key discards the file",
         {.stored = R"({"coat":2,"sound":true})"},
         {},
         {"Control+Alt+P"},
         true},
        {"no length limit at start-up",
         {.stored = R"({"privacyShortcut":")" + long_shortcut + R"("})"},
         with_shortcut(long_shortcut),
         {"Alt+Shift+K"},
         true},
        {"stored shortcut does not parse",
         {.stored = R"({"privacyShortcut":"Ctrl+"})"},
         with_shortcut("Ctrl+"),
         {},
         false},
        {"combination held elsewhere", {.held_elsewhere = {"Ctrl+Alt+P"}}, {}, {}, false},
        {"no shortcut facility", {.shortcut_facility = false}, {}, {}, false},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const TestApp app(loaded(test.options));
        ASSERT_EQ(app.status(), 0);
        app.settle();
        EXPECT_TRUE(fs::is_directory(app.folder()));
        EXPECT_EQ(app.in_force(), test.in_force);
        EXPECT_EQ(app.registered(), test.registered);
        EXPECT_EQ(get_preferences(app.app()), (View{test.in_force, test.available}));
        EXPECT_EQ(app.window("pet")->size(), scaled(test.in_force.scale));
        EXPECT_TRUE(app.window("pet")->events().empty());
        EXPECT_EQ(**app.state().prefs_path.lock(), app.file());
        if (test.options.stored) {
            EXPECT_EQ(contents(app.file()), *test.options.stored);
        } else {
            EXPECT_FALSE(fs::exists(app.file()));
        }
    }
}

TEST(SettingsSetup, FailsWithoutADataFolderOrWithAnUnusableLock) {
    struct Case {
        const char *name;
        TestAppOptions options;
        std::string report;
    };
    const auto poisoning = [](auto field) {
        return [field](const deskhost::App &app) {
            poison(field(app.state<SettingsState>(), app));
            return settings::setup(app);
        };
    };
    const Case cases[] = {
        {"folder cannot be named",
         loaded({.prepare =
                     [](deskhost::testing::FakeBackend &backend) {
                         backend.fail(deskhost::testing::FakeBackendOperation::app_local_data_dir,
                                      "no home folder");
                     }}),
         "no home folder"},
        {"path lock unusable",
         {.setup = poisoning([](SettingsState & state, const deskhost::App &) -> auto & {
              return state.prefs_path;
          })},
         unusable},
        {"record lock unusable",
         {.setup = poisoning([](SettingsState &, const deskhost::App &app) -> auto & {
              return *app.state<input::InputController>().current;
          })},
         unusable},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        ::testing::internal::CaptureStderr();
        const TestApp app(test.options);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "Failed to setup app: error encountered during setup hook: " + test.report +
                      "\n");
        EXPECT_EQ(app.status(), deskhost::setup_failure_status);
        EXPECT_TRUE(app.registered().empty());
    }
}

TEST(SettingsSetup, FailsWhenTheDataFolderCannotBeCreated) {
    const fs::path blocked_home =
        fs::temp_directory_path() / ("tovikin-blocked-" + std::to_string(std::random_device{}()));
    std::ofstream(blocked_home) << "a file where the folder should go";
    ::testing::internal::CaptureStderr();
    const TestApp app(loaded({.prepare = [&](deskhost::testing::FakeBackend &backend) {
        backend.set_data_home(blocked_home);
    }}));
    const std::string report = ::testing::internal::GetCapturedStderr();
    fs::remove(blocked_home);
    EXPECT_EQ(app.status(), deskhost::setup_failure_status);
    EXPECT_TRUE(report.starts_with("Failed to setup app: error encountered during setup hook: "))
        << report;
}

TEST(SettingsApply, PutsTheRecordInForceAndTellsEveryoneEachTime) {
    const TestApp app(loaded());
    app.build_tray();
    app.open_window("settings");
    {
        auto current = app.current().lock();
        (*current)->keys.insert(input_model::KeyId::all()[0]);
        (*current)->buttons.insert(input_model::Button::left);
        (*current)->secure = true;
        (*current)->dirty = false;
    }
    Preferences next;
    next.privacy_mode = true;
    next.coat = 9;
    next.scale = 1.25f;
    next.language = "de";
    const Preferences tidied = tidy(next);
    const std::vector<SentEvent> to_pet{{"props:clear", nullptr},
                                        {"preferences:changed", payload(tidied)}};
    const std::vector<SentEvent> to_settings{{"preferences:changed", payload(tidied)}};

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        fs::remove(app.file());
        const auto reply = apply(app.app(), next);
        app.settle();
        ASSERT_TRUE(reply.has_value()) << reply.error();
        EXPECT_EQ(*reply, (View{tidied, true}));
        EXPECT_EQ(contents(app.file()), write_pretty(tidied));
        EXPECT_FALSE(fs::exists(app.folder() / "preferences.tmp"));
        {
            auto current = app.current().lock();
            EXPECT_EQ((*current)->preferences, tidied);
            EXPECT_TRUE((*current)->keys.empty());
            EXPECT_TRUE((*current)->buttons.empty());
            EXPECT_TRUE((*current)->secure);
            EXPECT_TRUE((*current)->dirty);
        }
        auto pet_events = to_pet;
        auto settings_events = to_settings;
        if (round == 2) {
            pet_events.insert(pet_events.end(), to_pet.begin(), to_pet.end());
            settings_events.insert(settings_events.end(), to_settings.begin(), to_settings.end());
        }
        EXPECT_EQ(app.window("pet")->events(), pet_events);
        EXPECT_EQ(app.window("settings")->events(), settings_events);
        EXPECT_TRUE(app.item("privacy")->shown_checked());
        EXPECT_EQ(app.tooltip(), "Tovikin · 隐私模式");
        EXPECT_EQ(app.window("pet")->size(), scaled(1.25f));
        EXPECT_EQ(app.registered(), std::vector<std::string>{"Control+Alt+P"});
    }
    EXPECT_EQ(set_preferences(app.app(), {}), (View{{}, true}));
    app.settle();
    EXPECT_FALSE(app.item("privacy")->shown_checked());
    EXPECT_EQ(app.tooltip(), "Tovikin");
    EXPECT_EQ(app.window("pet")->size(), scaled(1.0f));
}

TEST(SettingsApply, AFailureBeforeTheHandOverChangesNothing) {
    struct Case {
        const char *name;
        Preferences record;
        std::string error;
        TestAppOptions options = {};
        std::function<void(const TestApp &)> prepare = [](const TestApp &) {};
    };
    const auto obstacle = [](const char *name) {
        return
            [name](const TestApp &app) { fs::create_directories(app.folder() / name / "inside"); };
    };
    const Case cases[] = {
        {"64 bytes pass the length check",
         with_shortcut(padded_shortcut(64)),
         register_error,
         {.held_elsewhere = {"Alt+Shift+K"}}},
        {"65 bytes fail before any lock is taken",
         with_shortcut(padded_shortcut(65)),
         format_error,
         {},
         [](const TestApp &app) { poison(app.state().prefs_path); }},
        {"the parser refuses", with_shortcut("Ctrl+Alt+"), format_error},
        {"the parser refuses without a facility",
         with_shortcut("P+Ctrl"),
         format_error,
         {.shortcut_facility = false}},
        {"the combination is held elsewhere",
         with_shortcut("Alt+Shift+K"),
         register_error,
         {.held_elsewhere = {"Shift+Alt+K"}}},
        {"another text for the registered combination", with_shortcut("Alt+CommandOrControl+P"),
         register_error},
        {"the path lock is unusable",
         {},
         unusable,
         {},
         [](const TestApp &app) { poison(app.state().prefs_path); }},
        {"the record lock is unusable",
         {},
         unusable,
         {},
         [](const TestApp &app) { poison(app.current()); }},
        {"the temporary file cannot be written",
         with_shortcut("Alt+Shift+K"),
         save_error,
         {},
         obstacle("preferences.tmp")},
        {"the file cannot be replaced",
         with_shortcut("Alt+Shift+K"),
         save_error,
         {},
         obstacle("preferences.json")},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const TestApp app(loaded(test.options));
        app.build_tray();
        app.settle();
        test.prepare(app);
        const auto registered = app.registered();
        const auto stored = contents(app.file());
        const auto size = app.window("pet")->size();

        EXPECT_EQ(apply(app.app(), test.record), std::unexpected(test.error));
        app.settle();
        EXPECT_EQ(app.registered(), registered);
        EXPECT_EQ(contents(app.file()), stored);
        if (!app.current().poisoned()) {
            EXPECT_EQ(app.in_force(), Preferences{});
        }
        EXPECT_TRUE(app.window("pet")->events().empty());
        EXPECT_EQ(app.window("pet")->size(), size);
        EXPECT_EQ(app.tooltip(), "Tovikin");
        EXPECT_FALSE(app.item("privacy")->shown_checked());
    }
}

TEST(SettingsApply, ASavedTemporaryFileIsReplacedByTheNextApply) {
    const TestApp app(loaded());
    fs::create_directories(app.file() / "inside");
    EXPECT_EQ(apply(app.app(), with_shortcut("Alt+Shift+K")), std::unexpected(save_error));
    EXPECT_EQ(contents(app.folder() / "preferences.tmp"),
              write_pretty(with_shortcut("Alt+Shift+K")));
    EXPECT_TRUE(app.backend->shortcuts()->press("Ctrl+Alt+P"));
    EXPECT_FALSE(app.backend->shortcuts()->press("Alt+Shift+K"));

    fs::remove_all(app.file());
    ASSERT_TRUE(apply(app.app(), with_shortcut("Alt+Shift+J")).has_value());
    EXPECT_FALSE(fs::exists(app.folder() / "preferences.tmp"));
    EXPECT_EQ(contents(app.file()), write_pretty(with_shortcut("Alt+Shift+J")));
    EXPECT_EQ(app.registered(), std::vector<std::string>{"Alt+Shift+J"});
}

TEST(SettingsApply, ReregistersTheShortcutOnlyWhenItsTextChanges) {
    struct Case {
        const char *name;
        TestAppOptions options;
        std::vector<Preferences> applied;
        std::vector<std::string> registered;
        bool available;
    };
    Preferences private_mode;
    private_mode.privacy_mode = true;
    const Case cases[] = {
        {"a changed text replaces the registration",
         {},
         {with_shortcut("Alt+Shift+K")},
         {"Alt+Shift+K"},
         true},
        {"privacy mode alone leaves the registration", {}, {private_mode}, {"Control+Alt+P"}, true},
        {"without a facility a changed text is only stored",
         {.shortcut_facility = false},
         {with_shortcut("Alt+Shift+K")},
         {},
         false},
        {"a shortcut that did not register stays so while its text stays",
         {.held_elsewhere = {"Ctrl+Alt+P"}},
         {private_mode, Preferences{}},
         {},
         false},
        {"until another text registers",
         {.held_elsewhere = {"Ctrl+Alt+P"}},
         {private_mode, with_shortcut("Alt+Shift+K")},
         {"Alt+Shift+K"},
         true},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const TestApp app(loaded(test.options));
        std::expected<View, std::string> reply;
        for (const auto &record : test.applied) {
            reply = apply(app.app(), record);
            ASSERT_TRUE(reply.has_value()) << reply.error();
        }
        EXPECT_EQ(reply->shortcut_available, test.available);
        EXPECT_EQ(app.registered(), test.registered);
        EXPECT_EQ(app.in_force(), test.applied.back());
        EXPECT_EQ(read_preferences_file(app.file()), test.applied.back());
    }
}

// The host's main thread reads the record in force (as the command `get_preferences` does) each
// time an apply waits for it: registering and releasing shortcuts, the check mark, the tooltip.
// An apply that held the record's lock across such a wait would leave the two threads waiting for
// each other, which the fake reports by ending the test.
class ReadsTheRecordWhenWaitedFor final : public deskhost::Backend {
  public:
    explicit ReadsTheRecordWhenWaitedFor(std::shared_ptr<deskhost::testing::FakeBackend> fake)
        : m_fake(std::move(fake)) {}

    // Main thread. Reads the record in force; counts the reads.
    std::function<void()> read_record = [] {};

    // On the main thread, the record is read first, then `operation` runs.
    template <class Operation> auto waited(Operation operation) {
        decltype(operation()) result;
        m_fake->post_and_wait([&] {
            read_record();
            result = operation();
        });
        return result;
    }

    std::expected<std::shared_ptr<deskhost::WindowBackend>, std::string>
    create_window(const deskhost::WindowConfig &config,
                  deskhost::WindowCallbacks callbacks) override {
        return m_fake->create_window(config, std::move(callbacks));
    }
    int run(std::function<void()> on_ready) override { return m_fake->run(std::move(on_ready)); }
    void exit(int status) override { m_fake->exit(status); }
    bool post(std::function<void()> work) override { return m_fake->post(std::move(work)); }
    bool post_and_wait(std::function<void()> work) override {
        return m_fake->post_and_wait(std::move(work));
    }
    void spawn(std::function<void()> task) override { m_fake->spawn(std::move(task)); }
    std::expected<std::vector<deskhost::Monitor>, std::string> monitors() override {
        return m_fake->monitors();
    }
    std::expected<deskhost::PhysicalPoint, std::string> cursor_position() override {
        return m_fake->cursor_position();
    }
    std::expected<fs::path, std::string> app_local_data_dir(std::string_view identifier) override {
        return m_fake->app_local_data_dir(identifier);
    }
    std::shared_ptr<deskhost::Menus> create_menus(deskhost::MenuEventHandler on_event) override {
        return m_fake->create_menus(std::move(on_event));
    }
    std::shared_ptr<deskhost::Tray> create_tray() override {
        return std::make_shared<Tray>(*this, m_fake->create_tray());
    }
    std::expected<std::shared_ptr<deskhost::GlobalShortcuts>, std::string>
    install_shortcuts(deskhost::ShortcutHandler on_event) override {
        auto installed = m_fake->install_shortcuts(std::move(on_event));
        if (!installed) {
            return installed;
        }
        return std::make_shared<Shortcuts>(*this, *installed);
    }

    class CheckItem final : public deskhost::MenuItem {
      public:
        CheckItem(ReadsTheRecordWhenWaitedFor &platform, std::shared_ptr<deskhost::MenuItem> item)
            : m_platform(platform), m_item(std::move(item)) {}
        const std::string &id() const override { return m_item->id(); }
        deskhost::MenuItemKind kind() const override { return m_item->kind(); }
        std::expected<std::string, std::string> text() const override { return m_item->text(); }
        std::expected<void, std::string> set_text(std::string_view text) override {
            return m_item->set_text(text);
        }
        std::expected<bool, std::string> is_checked() const override {
            return m_item->is_checked();
        }
        std::expected<void, std::string> set_checked(bool checked) override {
            return m_platform.waited([&] { return m_item->set_checked(checked); });
        }

      private:
        ReadsTheRecordWhenWaitedFor &m_platform;
        std::shared_ptr<deskhost::MenuItem> m_item;
    };

  private:
    class Shortcuts final : public deskhost::GlobalShortcuts {
      public:
        Shortcuts(ReadsTheRecordWhenWaitedFor &platform,
                  std::shared_ptr<deskhost::GlobalShortcuts> shortcuts)
            : m_platform(platform), m_shortcuts(std::move(shortcuts)) {}
        std::expected<void, std::string> register_shortcut(std::string_view text) override {
            return m_platform.waited([&] { return m_shortcuts->register_shortcut(text); });
        }
        std::expected<void, std::string> unregister_shortcut(std::string_view text) override {
            return m_platform.waited([&] { return m_shortcuts->unregister_shortcut(text); });
        }
        bool is_registered(std::string_view text) const override {
            return m_shortcuts->is_registered(text);
        }

      private:
        ReadsTheRecordWhenWaitedFor &m_platform;
        std::shared_ptr<deskhost::GlobalShortcuts> m_shortcuts;
    };

    class Icon final : public deskhost::TrayIcon {
      public:
        Icon(ReadsTheRecordWhenWaitedFor &platform, std::shared_ptr<deskhost::TrayIcon> icon)
            : m_platform(platform), m_icon(std::move(icon)) {}
        const std::string &id() const override { return m_icon->id(); }
        std::expected<void, std::string> set_tooltip(std::string_view text) override {
            return m_platform.waited([&] { return m_icon->set_tooltip(text); });
        }

      private:
        ReadsTheRecordWhenWaitedFor &m_platform;
        std::shared_ptr<deskhost::TrayIcon> m_icon;
    };

    class Tray final : public deskhost::Tray {
      public:
        Tray(ReadsTheRecordWhenWaitedFor &platform, std::shared_ptr<deskhost::Tray> tray)
            : m_platform(platform), m_tray(std::move(tray)) {}
        std::expected<std::shared_ptr<deskhost::TrayIcon>, std::string>
        create(deskhost::TrayIconOptions options) override {
            return m_tray->create(std::move(options));
        }
        std::shared_ptr<deskhost::TrayIcon> find(std::string_view id) const override {
            const auto icon = m_tray->find(id);
            return icon ? std::make_shared<Icon>(m_platform, icon) : nullptr;
        }

      private:
        ReadsTheRecordWhenWaitedFor &m_platform;
        std::shared_ptr<deskhost::Tray> m_tray;
    };

    std::shared_ptr<deskhost::testing::FakeBackend> m_fake;
};

TEST(SettingsApply, NeverHoldsTheRecordWhileWaitingForTheMainThread) {
    std::shared_ptr<ReadsTheRecordWhenWaitedFor> platform;
    const TestApp app(
        loaded({.platform = [&](std::shared_ptr<deskhost::testing::FakeBackend> fake) {
            platform = std::make_shared<ReadsTheRecordWhenWaitedFor>(std::move(fake));
            return platform;
        }}));
    std::atomic<int> reads = 0;
    platform->read_record = [&] {
        EXPECT_TRUE(get_preferences(app.app()).has_value());
        ++reads;
    };
    app.build_tray();
    **app.state().privacy_item.lock() =
        std::make_shared<ReadsTheRecordWhenWaitedFor::CheckItem>(*platform, app.item("privacy"));

    Preferences next = with_shortcut("Alt+Shift+K");
    next.privacy_mode = true;
    ASSERT_TRUE(apply(app.app(), next).has_value());
    // Registering the new text, releasing the old one, the check mark and the tooltip.
    EXPECT_EQ(reads, 4);
    EXPECT_TRUE(app.item("privacy")->shown_checked());
    EXPECT_EQ(app.tooltip(), "Tovikin · 隐私模式");
    EXPECT_EQ(app.registered(), std::vector<std::string>{"Alt+Shift+K"});
}

TEST(SettingsResize, SizesThePetWindowByTheTidiedScale) {
    const TestApp app(loaded());
    struct Case {
        float scale;
        LogicalSize size;
    };
    const Case cases[] = {
        {1.0f, {400.0, 340.0}},
        {3.0f, scaled(max_scale)},
        {0.1f, scaled(min_scale)},
        {1.25f, {500.0, 425.0}},
        {std::numeric_limits<float>::quiet_NaN(), {400.0, 340.0}},
    };
    for (const auto &test : cases) {
        Preferences preferences;
        preferences.scale = test.scale;
        resize(app.app(), preferences);
        app.settle();
        EXPECT_EQ(app.window("pet")->size(), test.size) << test.scale;
    }
    EXPECT_NEAR(scaled(max_scale).width, 640.0, 1e-4);
    EXPECT_NEAR(scaled(max_scale).height, 544.0, 1e-4);

    const TestApp without_pet(loaded({.pet_window = false}));
    EXPECT_TRUE(apply(without_pet.app(), {}).has_value());
}

TEST(SettingsRead, AvailableOnlyWhenTheFacilityIsInstalledAndTheShortcutRegistered) {
    const TestApp app;
    for (const bool ready : {false, true}) {
        for (const bool registered : {false, true}) {
            app.state().shortcut_ready = ready;
            app.state().shortcut_registered = registered;
            EXPECT_EQ(get_preferences(app.app()), (View{{}, ready && registered}));
        }
    }
    poison(app.current());
    EXPECT_EQ(get_preferences(app.app()), std::unexpected(unusable));
}

TEST(SettingsToggle, FlipsPrivacyModeOrOpensTheSettingsWindow) {
    struct Case {
        const char *name;
        std::function<void(const TestApp &)> prepare;
        bool privacy_after;
        int settings_windows;
    };
    const auto block_saving = [](const TestApp &app) {
        fs::create_directories(app.file() / "inside");
    };
    const Case cases[] = {
        {"flips", [](const TestApp &) {}, true, 0},
        {"opens settings when the apply fails", block_saving, false, 1},
        {"focuses the open settings window when the apply fails",
         [&](const TestApp &app) {
             block_saving(app);
             app.open_window("settings");
             (void)app.window("settings")->hide();
         },
         false, 1},
        {"does nothing without the record", [](const TestApp &app) { poison(app.current()); },
         false, 0},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const TestApp app(loaded());
        app.build_tray();
        test.prepare(app);
        toggle_privacy(app.app());
        app.settle();
        if (!app.current().poisoned()) {
            EXPECT_EQ(app.in_force().privacy_mode, test.privacy_after);
        }
        EXPECT_EQ(app.tooltip(), test.privacy_after ? "Tovikin · 隐私模式" : "Tovikin");
        EXPECT_EQ(app.item("privacy")->shown_checked(), test.privacy_after);
        const auto labels = app.backend->created_labels();
        EXPECT_EQ(std::ranges::count(labels, "settings"), test.settings_windows);
        if (test.settings_windows > 0) {
            EXPECT_TRUE(app.window("settings")->visible());
            EXPECT_TRUE(app.window("settings")->events().empty());
        }
        if (!test.privacy_after) {
            EXPECT_TRUE(app.window("pet")->events().empty());
        }
    }
}

} // namespace
} // namespace tovikin::settings
