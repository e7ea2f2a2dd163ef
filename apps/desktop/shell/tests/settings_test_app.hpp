#pragma once
// The settings module's tests run the application on the host's in-memory platform: the shared
// records registered as the program registers them, the pet window, the data folder in a fresh
// temporary home, and, on request, the shortcut facility and the tray with its six items.

#include "input/controller.hpp"
#include "settings/state.hpp"
#include "shell_test_support.hpp"

#include <deskhost/app.hpp>
#include <testing/fake_backend.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace tovikin::settings::test_support {

namespace fs = std::filesystem;

using tovikin::test_support::contents;
using tovikin::test_support::poison;

struct TestAppOptions {
    bool shortcut_facility = true;
    bool pet_window = true;
    // Written to preferences.json before the application starts.
    std::optional<std::string> stored = std::nullopt;
    // Combinations another program holds before the application starts.
    std::vector<std::string> held_elsewhere = {};
    // Runs on the main thread as the setup hook, after the shortcut facility.
    std::function<std::expected<void, std::string>(const deskhost::App &)> setup = nullptr;
    // Prepares the platform before the application starts (failures, say).
    std::function<void(deskhost::testing::FakeBackend &)> prepare = nullptr;
    // The platform the application runs on, when it is not the fake itself.
    std::function<std::shared_ptr<deskhost::Backend>(
        std::shared_ptr<deskhost::testing::FakeBackend>)>
        platform = nullptr;
};

class TestApp {
  public:
    explicit TestApp(TestAppOptions options = {}) {
        m_home = fs::temp_directory_path() /
                 ("tovikin-settings-" + std::to_string(std::random_device{}()));
        if (options.stored) {
            fs::create_directories(folder());
            std::ofstream(file(), std::ios::binary) << *options.stored;
        }
        backend->set_data_home(m_home);
        if (options.prepare) {
            options.prepare(*backend);
        }

        auto context = tovikin::test_support::fake_app_context(identifier, options.pet_window);
        auto platform = options.platform ? options.platform(backend)
                                         : std::shared_ptr<deskhost::Backend>(backend);
        auto built =
            deskhost::Builder{}
                .manage<input::InputController>()
                .manage<SettingsState>()
                .setup([options = std::move(options), fake = backend](
                           const deskhost::App &app) -> std::expected<void, std::string> {
                    if (options.shortcut_facility) {
                        auto installed = app.install_shortcuts(
                            [](const deskhost::App &, const deskhost::ShortcutEvent &) {});
                        app.state<SettingsState>().shortcut_ready = installed.has_value();
                    }
                    if (const auto shortcuts = fake->shortcuts()) {
                        for (const auto &combination : options.held_elsewhere) {
                            shortcuts->hold_elsewhere(combination);
                        }
                    }
                    return options.setup ? options.setup(app) : std::expected<void, std::string>{};
                })
                .build(std::move(context), std::move(platform));
        if (!built) {
            throw std::runtime_error(built.error());
        }
        m_application.emplace(std::move(*built));
        m_status = m_application->run();
    }
    TestApp(const TestApp &) = delete;
    TestApp &operator=(const TestApp &) = delete;
    ~TestApp() {
        std::error_code ignored;
        fs::remove_all(m_home, ignored);
    }

    [[nodiscard]] deskhost::App app() const { return m_application->handle(); }
    [[nodiscard]] int status() const { return m_status; }
    [[nodiscard]] SettingsState &state() const { return app().state<SettingsState>(); }
    [[nodiscard]] Guarded<input_model::Current> &current() const {
        return *app().state<input::InputController>().current;
    }
    // A copy of the record in force, read under its lock.
    [[nodiscard]] Preferences in_force() const { return (*current().lock())->preferences; }

    // Lets the main thread finish the work posted to it.
    void settle() const { backend->run_posted(); }

    [[nodiscard]] fs::path home() const { return m_home; }
    [[nodiscard]] fs::path folder() const { return m_home / identifier; }
    [[nodiscard]] fs::path file() const { return folder() / "preferences.json"; }

    [[nodiscard]] std::shared_ptr<deskhost::testing::FakeWindow>
    window(std::string_view label) const {
        return backend->window(label);
    }
    [[nodiscard]] std::vector<std::string> registered() const {
        const auto shortcuts = backend->shortcuts();
        return shortcuts ? shortcuts->registered() : std::vector<std::string>{};
    }
    [[nodiscard]] std::string tooltip() const {
        const auto icon = backend->tray() ? backend->tray()->icon("tovikin-tray") : nullptr;
        return icon ? icon->tooltip() : std::string{};
    }
    [[nodiscard]] std::shared_ptr<deskhost::testing::FakeMenuItem> item(std::string_view id) const {
        return backend->menus()->item(id);
    }

    // The tray as the program builds it: six items with their default texts, the shared menu,
    // the icon, and the handles in `SettingsState`.
    void build_tray() const {
        auto &menus = app().menus();
        TrayItems items{
            .toggle_item = *menus.create_item("toggle", "显示/隐藏桌宠"),
            .settings_item = *menus.create_item("settings", "设置…"),
            .input_guide_item = *menus.create_item("input-guide", "键盘权限说明"),
            .quit_item = *menus.create_item("quit", "退出"),
            .debug_item = *menus.create_check_item("debug", "调试显示", false),
            .privacy_item = *menus.create_check_item("privacy", "隐私模式", false),
            .tray_menu = nullptr,
        };
        items.tray_menu =
            *menus.create_menu({items.toggle_item, items.privacy_item, items.settings_item,
                                items.input_guide_item, items.debug_item, items.quit_item});
        const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        if (!app().tray().create({.id = "tovikin-tray",
                                  .png = png,
                                  .tooltip = "Tovikin",
                                  .menu = items.tray_menu})) {
            throw std::runtime_error("no tray icon");
        }
        **state().privacy_item.lock() = items.privacy_item;
        **state().tray_items.lock() = items;
    }

    // Opens a window as the page's views would have it.
    void open_window(const std::string &label) const {
        deskhost::WindowConfig config;
        config.label = label;
        if (!app().create_window(config)) {
            throw std::runtime_error("cannot open " + label);
        }
    }

    const std::shared_ptr<deskhost::testing::FakeBackend> backend =
        std::make_shared<deskhost::testing::FakeBackend>();

  private:
    static constexpr const char *identifier = "com.vastremolkin.tovikin";

    fs::path m_home;
    std::optional<deskhost::Application> m_application;
    int m_status = 0;
};

} // namespace tovikin::settings::test_support
