#include "live_input.hpp"

#include "input/commands.hpp"
#include "settings/state.hpp"

#include <support/file_assets.hpp>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

namespace tovikin::input::live {
namespace {

namespace fs = std::filesystem;
using deskhost::test_support::eventually;

// Where the input window lies on the desktop: right of the pet window, which sits at its corner.
constexpr int input_window_x = 600;
constexpr int input_window_y = 100;

std::size_t entries_of(const fs::path &folder) {
    std::error_code ignored;
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder, ignored), {}));
}

std::string first_line(const fs::path &file) {
    std::ifstream stream(file);
    std::string line;
    std::getline(stream, line);
    return line;
}

} // namespace

deskhost::Context pet_context(const std::vector<std::string> &events, std::string_view options) {
    std::string names;
    for (const auto &event : events) {
        names += (names.empty() ? "" : ",") + event;
    }
    auto window = deskhost::test_support::test_window("pet", "");
    window.url = "record_events.html?events=" + names;
    if (!options.empty()) {
        window.url += "&" + std::string(options);
    }
    window.x = 0.0;
    window.y = 0.0;
    window.focus = false;
    auto context = deskhost::test_support::test_context({window});
    const fs::path pages{TOVIKIN_TEST_PAGES};
    context.assets = std::make_shared<deskhost::test_support::FileAssets>(
        std::map<std::string, fs::path>{{"/record_events.html", pages / "record_events.html"},
                                        {"/record_events.js", pages / "record_events.js"}});
    return context;
}

deskhost::test_support::HostHooks program_states() {
    deskhost::test_support::HostHooks hooks;
    hooks.register_states = [](deskhost::Builder &builder) {
        builder.manage<InputController>().manage<settings::SettingsState>();
    };
    return hooks;
}

void change_preferences(const deskhost::App &app,
                        const std::function<void(settings::Preferences &)> &change) {
    auto held = app.state<InputController>().current->lock();
    auto preferences = (*held)->preferences;
    change(preferences);
    (*held)->apply_settings(preferences);
}

std::expected<InputStatus, std::string> start_on_main_thread(const deskhost::App &app) {
    std::expected<InputStatus, std::string> outcome = std::unexpected(std::string("not run"));
    (void)app.post_and_wait([&] { outcome = start_input(app, app.state<InputController>()); });
    return outcome;
}

std::expected<void, std::string> stop_on_main_thread(const deskhost::App &app) {
    std::expected<void, std::string> outcome = std::unexpected(std::string("not run"));
    (void)app.post_and_wait([&] { outcome = stop_input(app, app.state<InputController>()); });
    return outcome;
}

PetPage::PetPage(deskhost::App app, deskhost::test_support::PageReports &reports)
    : m_app(std::move(app)), m_reports(reports) {}

bool PetPage::ready() const { return m_reports.wait_for("pet", "ready"); }

std::optional<Answer> PetPage::ask(std::optional<bool> stamp) {
    const int question = ++m_questions;
    nlohmann::json asked{{"ask", question}};
    if (stamp) {
        asked["stamp"] = *stamp;
    }
    if (!m_app.emit_to("pet", "test:ask", asked)) {
        return std::nullopt;
    }
    std::optional<nlohmann::json> found;
    const bool answered = eventually([&] {
        for (const auto &report : m_reports.of("pet", "recorded")) {
            if (report.payload.value("ask", 0) == question) {
                found = report.payload;
                return true;
            }
        }
        return false;
    });
    if (!answered) {
        return std::nullopt;
    }
    Answer answer{{}, (*found)["counts"], (*found)["roundTrips"].get<std::vector<double>>(), {}};
    for (const auto &event : (*found)["received"]) {
        answer.received.push_back({event["event"].get<std::string>(), event["payload"]});
    }
    for (const auto &event : (*found)["stamps"]) {
        answer.stamps.push_back(
            {event["event"].get<std::string>(), event["at"].get<double>(), event["payload"]});
    }
    const std::scoped_lock guard(m_lock);
    m_received.insert(m_received.end(), answer.received.begin(), answer.received.end());
    m_stamps.insert(m_stamps.end(), answer.stamps.begin(), answer.stamps.end());
    return answer;
}

bool PetPage::ask_until(const std::function<bool(const std::vector<Received> &)> &condition) {
    return eventually([&] { return ask().has_value() && condition(received()); });
}

std::vector<Received> PetPage::received() const {
    const std::scoped_lock guard(m_lock);
    return m_received;
}

std::vector<Stamped> PetPage::stamps() const {
    const std::scoped_lock guard(m_lock);
    return m_stamps;
}

void PetPage::clear() {
    const std::scoped_lock guard(m_lock);
    m_received.clear();
    m_stamps.clear();
}

std::vector<nlohmann::json> payloads_of(const std::vector<Received> &received,
                                        std::string_view event) {
    std::vector<nlohmann::json> found;
    for (const auto &one : received) {
        if (one.event == event) {
            found.push_back(one.payload);
        }
    }
    return found;
}

std::size_t count_of(const std::vector<Received> &received, std::string_view event) {
    return payloads_of(received, event).size();
}

struct XInput::Connection {
    Display *display = nullptr;
    ::Window window = 0;
    bool takes_keys = false;
};

XInput::XInput() : m_connection(std::make_unique<Connection>()) {
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return;
    }
    m_connection->display = display;
    const ::Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), input_window_x, input_window_y,
                            300, 200, 0, 0, WhitePixel(display, DefaultScreen(display)));
    m_connection->window = window;
    XMapRaised(display, window);
    // Without a window manager the window is viewable once the server has taken the map.
    XSync(display, False);
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
}

XInput::~XInput() {
    if (m_connection->display != nullptr) {
        XDestroyWindow(m_connection->display, m_connection->window);
        XCloseDisplay(m_connection->display);
    }
}

bool XInput::connected() const { return m_connection->display != nullptr; }

void XInput::take_keys() {
    XSelectInput(m_connection->display, m_connection->window, KeyPressMask | KeyReleaseMask);
    m_connection->takes_keys = true;
    sync();
}

// Reads the key events the window got so far, without waiting.
void XInput::drain() {
    while (m_connection->takes_keys && XPending(m_connection->display) > 0) {
        XEvent ignored{};
        XNextEvent(m_connection->display, &ignored);
    }
}

// The server sends what it recorded when it next writes to a client: the round trip after each
// event, or the window's own copy of it once it takes keys, sees to that here, as the focused
// program's copy does on a desktop.
void XInput::key(unsigned x_keycode, bool press, bool sync_now) {
    drain();
    XTestFakeKeyEvent(m_connection->display, x_keycode, press ? True : False, CurrentTime);
    if (sync_now) {
        sync();
    } else {
        XFlush(m_connection->display);
    }
}

void XInput::button(unsigned x_button, bool press) {
    XTestFakeButtonEvent(m_connection->display, x_button, press ? True : False, CurrentTime);
    sync();
}

void XInput::move_within(int x, int y) {
    XTestFakeMotionEvent(m_connection->display, DefaultScreen(m_connection->display),
                         input_window_x + x, input_window_y + y, CurrentTime);
    sync();
}

void XInput::sync() { XSync(m_connection->display, False); }

std::size_t thread_count() { return entries_of("/proc/self/task"); }

std::size_t descriptor_count() {
    std::size_t found = 0;
    std::error_code ignored;
    for (const auto &entry : fs::directory_iterator("/proc/self/fd", ignored)) {
        const auto target = fs::read_symlink(entry.path(), ignored).string();
        if (!target.starts_with("/proc/") && !target.starts_with("/sys/")) {
            ++found;
        }
    }
    return found;
}

std::size_t threads_named(const std::vector<std::string> &prefixes) {
    std::size_t found = 0;
    std::error_code ignored;
    for (const auto &task : fs::directory_iterator("/proc/self/task", ignored)) {
        const auto name = first_line(task.path() / "comm");
        for (const auto &prefix : prefixes) {
            if (name.starts_with(prefix)) {
                ++found;
                break;
            }
        }
    }
    return found;
}

std::size_t resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string field;
    while (status >> field) {
        if (field == "VmRSS:") {
            std::size_t kib = 0;
            status >> kib;
            return kib;
        }
    }
    return 0;
}

std::vector<pid_t> child_processes() {
    std::vector<pid_t> children;
    std::error_code ignored;
    for (const auto &task : fs::directory_iterator("/proc/self/task", ignored)) {
        std::ifstream list(task.path() / "children");
        pid_t pid = 0;
        while (list >> pid) {
            children.push_back(pid);
        }
    }
    return children;
}

} // namespace tovikin::input::live
