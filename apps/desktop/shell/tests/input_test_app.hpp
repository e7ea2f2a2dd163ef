#pragma once
// The input module's tests run the application on the host's in-memory platform, with the shared
// records registered as the program registers them and the hidden pet window; worker threads are
// started through a starter that watches them.

#include "input/commands.hpp"
#include "input/controller.hpp"
#include "named_thread.hpp"
#include "settings/state.hpp"
#include "shell_test_support.hpp"

#include <deskhost/app.hpp>
#include <testing/fake_backend.hpp>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tovikin::input::testing {

using tovikin::test_support::poison;

// Waits until `condition` holds, within a bound generous enough for a loaded machine.
template <class Condition> [[nodiscard]] bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class InputApp {
  public:
    InputApp() {
        auto context = test_support::fake_app_context("com.vastremolkin.tovikin", true);
        auto built =
            deskhost::Builder{}.manage<InputController>().manage<settings::SettingsState>().build(
                std::move(context), backend);
        if (!built) {
            throw std::runtime_error(built.error());
        }
        m_application.emplace(std::move(*built));
        if (m_application->run() != 0) {
            throw std::runtime_error("the application did not start");
        }
    }
    InputApp(const InputApp &) = delete;
    InputApp &operator=(const InputApp &) = delete;

    [[nodiscard]] deskhost::App app() const { return m_application->handle(); }
    [[nodiscard]] InputController &controller() const { return app().state<InputController>(); }
    [[nodiscard]] std::shared_ptr<deskhost::testing::FakeWindow>
    window(std::string_view label) const {
        return backend->window(label);
    }

    // Changes the preferences in force as the preferences store does.
    void set_preferences(const std::function<void(settings::Preferences &)> &change) const {
        auto held = controller().current->lock();
        auto preferences = (*held)->preferences;
        change(preferences);
        (*held)->apply_settings(preferences);
    }

    // The names of the events the pet window got, in order.
    [[nodiscard]] std::vector<std::string> event_names() const {
        std::vector<std::string> names;
        for (const auto &sent : window("pet")->events()) {
            names.push_back(sent.event);
        }
        return names;
    }

    // The payloads of the pet window's events of one name, from the `from`-th event on.
    [[nodiscard]] std::vector<nlohmann::json> payloads(std::string_view event,
                                                       std::size_t from = 0) const {
        std::vector<nlohmann::json> found;
        const auto events = window("pet")->events();
        for (std::size_t i = from; i < events.size(); ++i) {
            if (events[i].event == event) {
                found.push_back(events[i].payload);
            }
        }
        return found;
    }

    [[nodiscard]] std::size_t event_count() const { return window("pet")->events().size(); }

    const std::shared_ptr<deskhost::testing::FakeBackend> backend =
        std::make_shared<deskhost::testing::FakeBackend>();

  private:
    std::optional<deskhost::Application> m_application;
};

// A snapshot as the pet receives it.
[[nodiscard]] inline nlohmann::json snapshot(std::vector<std::string> keys,
                                             std::vector<std::string> buttons = {},
                                             bool secure = false) {
    return {{"keys", std::move(keys)}, {"buttons", std::move(buttons)}, {"secure", secure}};
}

// Starts worker threads for real, under their names, and keeps count of them. A test can make a
// thread of one name fail to start.
class WorkerThreads {
  public:
    [[nodiscard]] ThreadStarter starter() const {
        return [state = m_state](
                   std::string_view name,
                   std::move_only_function<void()> body) -> std::expected<void, std::string> {
            {
                const std::scoped_lock lock(state->mutex);
                if (state->failing.contains(std::string(name))) {
                    return std::unexpected(std::string("Resource temporarily unavailable"));
                }
            }
            ++state->alive;
            auto started = start_detached_thread(name, [state, body = std::move(body)]() mutable {
                std::array<char, 16> own_name{};
                pthread_getname_np(pthread_self(), own_name.data(), own_name.size());
                {
                    const std::scoped_lock lock(state->mutex);
                    state->names.emplace_back(own_name.data());
                }
                body();
                --state->alive;
            });
            if (!started) {
                --state->alive;
            }
            return started;
        };
    }

    void fail(std::string name) const {
        const std::scoped_lock lock(m_state->mutex);
        m_state->failing.insert(std::move(name));
    }

    // The names the threads that ran carry, as the system keeps them, in the order they began.
    [[nodiscard]] std::vector<std::string> names() const {
        const std::scoped_lock lock(m_state->mutex);
        return m_state->names;
    }
    [[nodiscard]] int alive() const { return m_state->alive; }
    [[nodiscard]] bool all_ended() const {
        return eventually([&] { return m_state->alive == 0; });
    }

  private:
    struct State {
        std::mutex mutex;
        std::set<std::string> failing;
        std::vector<std::string> names;
        std::atomic<int> alive{0};
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace tovikin::input::testing
