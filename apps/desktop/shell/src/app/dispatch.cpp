#include "app/dispatch.hpp"

#include "app/pet_start.hpp"
#include "input/commands.hpp"
#include "input/controller.hpp"
#include "settings/menu_labels.hpp"
#include "settings/preferences_json.hpp"
#include "settings/settings_window.hpp"
#include "settings/store.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

namespace tovikin::main {
namespace {

using deskhost::App;
using deskhost::JsonText;
using deskhost::Request;
// Replies go to the page as text, so that a `View` keeps its members in the order written.
using Reply = std::expected<JsonText, std::string>;

enum class Runs { main_thread, task };

struct Command {
    std::string_view name;
    Runs runs;
    Reply (*handle)(const App &, const Request &);
};

Reply null_reply(const std::expected<void, std::string> &result) {
    if (!result) {
        return std::unexpected(result.error());
    }
    return JsonText::of(nullptr);
}

Reply view_reply(const std::expected<settings::View, std::string> &view) {
    if (!view) {
        return std::unexpected(view.error());
    }
    return JsonText::from(settings::write_json(*view));
}

// Reads the record argument `key` with `read`; a missing key or a value the reader refuses is the
// host's argument error, naming the command and the key.
template <class Reader>
auto read_argument(const Request &request, std::string_view key, Reader read)
    -> std::expected<typename decltype(read(nlohmann::json{}))::value_type, std::string> {
    const auto value = request.argument<nlohmann::json>(key);
    if (!value) {
        return std::unexpected(value.error());
    }
    auto record = read(*value);
    if (!record) {
        return std::unexpected(deskhost::argument_error(request.command, key, record.error()));
    }
    return std::move(*record);
}

input::InputController &controller(const App &app) { return app.state<input::InputController>(); }

constexpr std::array<Command, 11> commands{{
    {"get_preferences", Runs::main_thread,
     [](const App &app, const Request &request) {
         note_preferences_asked(app, request.window);
         return view_reply(settings::get_preferences(app));
     }},
    {"set_preferences", Runs::task,
     [](const App &app, const Request &request) -> Reply {
         auto preferences = read_argument(request, "preferences", settings::read_preferences);
         if (!preferences) {
             return std::unexpected(preferences.error());
         }
         return view_reply(settings::set_preferences(app, std::move(*preferences)));
     }},
    {"set_menu_labels", Runs::main_thread,
     [](const App &app, const Request &request) -> Reply {
         const auto labels = read_argument(request, "labels", settings::read_menu_labels);
         if (!labels) {
             return std::unexpected(labels.error());
         }
         return null_reply(settings::set_menu_labels(app, *labels));
     }},
    {"show_settings", Runs::task,
     [](const App &app, const Request &request) -> Reply {
         if (recovering_start(app, request.window)) {
             return JsonText::of(nullptr);
         }
         return null_reply(settings::show_settings(app));
     }},
    {"dismiss_settings", Runs::main_thread,
     [](const App &app, const Request &) { return null_reply(settings::dismiss_settings(app)); }},
    {"show_pet_menu", Runs::main_thread,
     [](const App &app, const Request &request) {
         return null_reply(settings::show_pet_menu(app, request.window));
     }},
    {"start_input", Runs::main_thread,
     [](const App &app, const Request &request) -> Reply {
         note_capture_asked(app, request.window);
         const auto status = input::start_input(app, controller(app));
         if (!status) {
             return std::unexpected(status.error());
         }
         return JsonText::of(std::string(input::status_text(*status)));
     }},
    {"stop_input", Runs::main_thread,
     [](const App &app, const Request &) {
         return null_reply(input::stop_input(app, controller(app)));
     }},
    {"show_input_guide", Runs::task,
     [](const App &app, const Request &request) -> Reply {
         if (recovering_start(app, request.window)) {
             return JsonText::of(nullptr);
         }
         return null_reply(input::show_input_guide(app));
     }},
    {"dismiss_input_guide", Runs::main_thread,
     [](const App &app, const Request &) { return null_reply(input::dismiss_input_guide(app)); }},
    {"request_input_permission", Runs::main_thread,
     [](const App &, const Request &) { return null_reply(input::request_input_permission()); }},
}};

} // namespace

bool dispatch_command(const App &app, Request &request) {
    const auto found = std::ranges::find(commands, request.command, &Command::name);
    if (found == commands.end()) {
        return false;
    }
    if (found->runs == Runs::main_thread) {
        request.responder.respond(found->handle(app, request));
        return true;
    }
    // The task owns the request; nobody waits for it, and it replies when its handler ends.
    auto owned = std::make_shared<Request>(std::move(request));
    app.spawn(
        [app, owned, handle = found->handle] { owned->responder.respond(handle(app, *owned)); });
    return true;
}

} // namespace tovikin::main
