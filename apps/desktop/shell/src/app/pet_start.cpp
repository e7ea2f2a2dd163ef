#include "app/pet_start.hpp"

#include "tray/tray.hpp"

#include <string_view>
#include <variant>

namespace tovikin::main {
namespace {

constexpr std::string_view pet_label = "pet";

} // namespace

void watch_pet_page(const deskhost::App &app) {
    const auto pet = app.get_window(pet_label);
    if (!pet) {
        return;
    }
    // The shared record outlives the window and its handlers.
    pet->on_window_event([&start = app.state<PetStart>()](const deskhost::WindowEvent &event) {
        // A page that ended before it asked for capture never came as far as its opening: the
        // next load is still the start.
        if (std::holds_alternative<deskhost::WebProcessEnded>(event) && start.capture_asked) {
            start.recovering = true;
        }
    });
}

void note_capture_asked(const deskhost::App &app, const deskhost::Window &caller) {
    if (caller.label() == pet_label) {
        app.state<PetStart>().capture_asked = true;
    }
}

void note_preferences_asked(const deskhost::App &app, const deskhost::Window &caller) {
    if (caller.label() == pet_label) {
        tray::send_debug_state(app);
    }
}

bool recovering_start(const deskhost::App &app, const deskhost::Window &caller) {
    return caller.label() == pet_label && app.state<PetStart>().recovering;
}

} // namespace tovikin::main
