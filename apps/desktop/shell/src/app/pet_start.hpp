#pragma once
// The pet window's page starts the program on each load of its own: it asks for capture and then
// opens the keyboard-access guide or, on a first run, the settings window. When its web process
// ends the host loads the page again, and that load is a recovery, not a start: the user may be
// typing in another application by then, and a window opened, shown or focused would take their
// keys. The page keeps nothing across its loads, so what this run has done is kept here.

#include <deskhost/app.hpp>
#include <deskhost/window.hpp>

#include <atomic>

namespace tovikin::main {

// Registered with the application before it is built; lives for the run.
struct PetStart {
    // The pet's page asked for capture: its start has come as far as its opening.
    std::atomic<bool> capture_asked{false};
    // The pet's page was loaded again after that: whatever it asks to open is not opened.
    std::atomic<bool> recovering{false};
};

// Follows the pet window's web process from now on. Main thread, from the setup hook.
void watch_pet_page(const deskhost::App &app);

// `caller` asks for capture. Any thread.
void note_capture_asked(const deskhost::App &app, const deskhost::Window &caller);

// `caller` asks for its preferences. The pet's page asks once a load, with all its event
// listeners in place: the first moment a page loaded again can hear that its state display,
// which it starts without, is on. Main thread.
void note_preferences_asked(const deskhost::App &app, const deskhost::Window &caller);

// Whether an opening that `caller` asks for is a recovering pet page's start, to be answered
// without opening, showing or focusing anything. Any thread.
[[nodiscard]] bool recovering_start(const deskhost::App &app, const deskhost::Window &caller);

} // namespace tovikin::main
