#pragma once
// The pet window comes back where the user left it: at start-up the saved position is used when
// it still lies on a connected monitor (else the window is centred), every move is saved, and the
// window is shown.

#include "window/position.hpp"

#include <deskhost/app.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace tovikin::window {

// Edge of the square, in physical pixels, whose top-left corner is the saved position.
inline constexpr std::int64_t POSITION_PROBE_SIZE = 240;
// The least overlap, on each axis separately, that the square must have with one monitor.
inline constexpr std::int64_t POSITION_MIN_OVERLAP = 48;

// Main thread, in the setup hook. Fails with "pet window missing", or with the host's or the file
// system's error when the data folder cannot be named or created, the monitors cannot be listed
// or the window cannot be shown. A failure to place or centre the window is only reported on
// standard error.
[[nodiscard]] std::expected<void, std::string> setup(const deskhost::App &app);

// Replaces the position file through its temporary sibling (window-position.tmp). The error is
// the file system's. Not flushed to stable storage: a drag saves every reported move on the main
// thread, and a flush per move would make the pet stutter; a power loss costs at most the last
// position, and a file it leaves empty is read as no position.
[[nodiscard]] std::expected<void, std::string> save(const std::filesystem::path &path,
                                                    std::int32_t x, std::int32_t y);

// The pet window's event handler: saves every move at once, ignores every other event. A failed
// save is reported on standard error; the next move tries again.
void on_pet_window_event(const std::filesystem::path &path, const deskhost::WindowEvent &event);

} // namespace tovikin::window
