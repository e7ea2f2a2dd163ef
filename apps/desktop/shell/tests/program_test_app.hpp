#pragma once
// The whole program on the host's in-memory platform: the builder that start-up uses (shared
// records, command handler, setup hook, menu handler), the built-in context with its pet window,
// and the data folder in a fresh temporary home.

#include "app/builder.hpp"
#include "main.hpp"
#include "settings/state.hpp"

#include <deskhost/app.hpp>
#include <testing/fake_backend.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

namespace tovikin::testing {

namespace fs = std::filesystem;

struct ProgramOptions {
    // Written to preferences.json before the program starts.
    std::optional<std::string> stored{};
    // Prepares the platform or the shared state before the loop starts (failures, say).
    std::function<void(class ProgramApp &)> prepare{};
    // Runs as the setup hook in place of the program's own.
    deskhost::SetupHook setup{};
};

class ProgramApp {
  public:
    explicit ProgramApp(ProgramOptions options = {})
        : m_home(fs::temp_directory_path() /
                 ("tovikin-program-" + std::to_string(std::random_device{}()))) {
        fs::create_directories(folder());
        if (options.stored) {
            std::ofstream(folder() / "preferences.json", std::ios::binary) << *options.stored;
        }
        backend->set_data_home(m_home);
        auto context = main::inner();
        if (!context) {
            throw std::runtime_error(context.error());
        }
        auto builder = main::builder();
        if (options.setup) {
            builder.setup(std::move(options.setup));
        }
        auto built = builder.build(std::move(*context), backend);
        if (!built) {
            throw std::runtime_error(built.error());
        }
        m_application.emplace(std::move(*built));
        if (options.prepare) {
            options.prepare(*this);
        }
        m_status = m_application->run();
    }
    ProgramApp(const ProgramApp &) = delete;
    ProgramApp &operator=(const ProgramApp &) = delete;
    ~ProgramApp() {
        std::error_code ignored;
        fs::remove_all(m_home, ignored);
    }

    [[nodiscard]] deskhost::App app() const { return m_application->handle(); }
    // The status the ready step ended with: 0 when the setup hook succeeded.
    [[nodiscard]] int status() const { return m_status; }
    [[nodiscard]] settings::SettingsState &state() const {
        return app().state<settings::SettingsState>();
    }
    [[nodiscard]] fs::path home() const { return m_home; }
    [[nodiscard]] fs::path folder() const { return m_home / "com.vastremolkin.tovikin"; }

    [[nodiscard]] std::shared_ptr<deskhost::testing::FakeWindow> pet() const {
        return backend->window("pet");
    }

    const std::shared_ptr<deskhost::testing::FakeBackend> backend =
        std::make_shared<deskhost::testing::FakeBackend>();

  private:
    fs::path m_home;
    std::optional<deskhost::Application> m_application;
    int m_status = 0;
};

} // namespace tovikin::testing
