#pragma once
// The program's application builder: what start-up registers and installs before the application
// is built, in the same form for the real platform and for the in-memory one of the tests.

#include <deskhost/app.hpp>

namespace tovikin::main {

// A builder with the input controller and the settings state registered, in that order, and the
// command handler, the setup hook and the menu handler installed.
[[nodiscard]] deskhost::Builder builder();

} // namespace tovikin::main
