#include "input/commands.hpp"

#include "input/channel.hpp"
#include "input/workers.hpp"
#include "named_thread.hpp"
#include "settings/state.hpp"

#include <quorvel/platform.hpp>

#include <thread>
#include <utility>

namespace tovikin::input {
namespace {

using input_model::Action;

constexpr std::string_view unusable = "监听状态不可用";
constexpr std::string_view guide_window = "permissions";

[[nodiscard]] std::unexpected<std::string> fail(std::string_view text) {
    return std::unexpected(std::string(text));
}

void pause_between_samples() { std::this_thread::sleep_for(mouse_sample_interval); }

} // namespace

InputStatus status_after(const quorvel::Error &error) {
    using enum quorvel::Error::Kind;
    switch (error.kind()) {
    case InputMonitoringDenied:
    case DeviceAccessDenied:
        return InputStatus::permissionRequired;
    case Platform:
    case Io:
        return InputStatus::unavailable;
    }
    return InputStatus::unavailable;
}

std::expected<InputStatus, std::string> start_input(const deskhost::App &app,
                                                    InputController &controller) {
    return start_input(app, controller, start_detached_thread);
}

std::expected<InputStatus, std::string>
start_input(const deskhost::App &app, InputController &controller, const ThreadStarter &start) {
    // Both locks stay held to the end, through the wait for the tap's thread.
    auto tap = controller.active_tap.lock();
    if (!tap) {
        return fail(unusable);
    }
    auto status = controller.status.lock();
    if (!status) {
        return fail(unusable);
    }
    if ((*tap)->has_value()) {
        return **status;
    }
    if (!quorvel::platform::input_access_granted()) {
        **status = InputStatus::permissionRequired;
        return **status;
    }

    auto [actions, action_receiver] = bounded_channel<Action>(action_queue_size);
    auto [wake, wake_receiver] = bounded_channel<Wake>(wake_queue_size);
    // The tap's callback holds the only sending ends: stopping the tap closes both queues. Until
    // it is stored below, leaving this function stops it.
    auto created = quorvel::sink::CallbackTap::create(
        callback(std::move(actions), std::move(wake), app, controller.current));
    if (!created) {
        **status = status_after(created.error());
        return **status;
    }

    // The pet is sent a snapshot as capture starts. The stop asked for one already, but the last
    // cycle of the stopped props-state thread, woken by its queue closing, usually sends that one
    // and clears the mark before this start. An unusable record is left to the threads, which
    // stop at it.
    if (auto current = controller.current->lock()) {
        (*current)->dirty = true;
    }
    if (!start(side_events_thread, [receiver = std::move(action_receiver), app]() mutable {
            side_events_loop(std::move(receiver), app);
        })) {
        return fail("无法启动监听线程");
    }
    // A flag of this start's own: threads of an earlier start that have not yet seen theirs
    // cleared end all the same instead of running on beside the new ones.
    auto running = std::make_shared<std::atomic<bool>>(true);
    controller.running = running;
    if (!start(mouse_motion_thread, [app, running, current = controller.current] {
            mouse_motion_loop(app, running, current, pause_between_samples);
        })) {
        running->store(false);
        return fail("无法启动鼠标线程");
    }
    if (!start(props_state_thread,
               [receiver = std::move(wake_receiver), running, current = controller.current,
                app]() mutable { props_state_loop(std::move(receiver), running, current, app); })) {
        // The mouse-motion thread of this start ends rather than sampling on without a tap.
        running->store(false);
        return fail("无法启动道具线程");
    }

    **tap = std::move(*created);
    **status = InputStatus::listening;
    return InputStatus::listening;
}

std::expected<void, std::string> stop_input(const deskhost::App &app, InputController &controller) {
    controller.running->store(false);
    {
        auto current = controller.current->lock();
        if (!current) {
            return fail(unusable);
        }
        (*current)->keys.clear();
        (*current)->buttons.clear();
        (*current)->dirty = true;
    }
    (void)app.emit_to("pet", "props:clear", nullptr);
    {
        // Stopping the tap waits for its thread, whose callback takes `current`: only this lock
        // is held meanwhile.
        auto tap = controller.active_tap.lock();
        if (!tap) {
            return fail(unusable);
        }
        (*tap)->reset();
    }
    auto status = controller.status.lock();
    if (!status) {
        return fail(unusable);
    }
    **status = InputStatus::disabled;
    return {};
}

std::expected<void, std::string> request_input_permission() {
    if (!quorvel::platform::request_input_access()) {
        return fail("请手动打开系统设置 → 隐私与安全性 → 输入监控");
    }
    return {};
}

std::expected<void, std::string> show_input_guide(const deskhost::App &app) {
    if (const auto window = app.get_window(guide_window)) {
        if (!window->show()) {
            return fail("无法显示权限说明");
        }
        if (!window->set_focus()) {
            return fail("无法聚焦权限说明");
        }
        return {};
    }
    deskhost::WindowConfig config;
    config.label = guide_window;
    config.url = "index.html?view=permissions";
    // An unusable titles record leaves the title empty.
    if (auto titles = app.state<settings::SettingsState>().titles.lock()) {
        config.title = (*titles)->guide_title;
    }
    config.width = 560.0;
    config.height = 620.0;
    if (!app.create_window(std::move(config))) {
        return fail("无法创建权限说明窗口");
    }
    return {};
}

std::expected<void, std::string> dismiss_input_guide(const deskhost::App &app) {
    if (const auto window = app.get_window(guide_window)) {
        if (!window->close()) {
            return fail("无法关闭权限说明");
        }
    }
    return {};
}

} // namespace tovikin::input
