#include "app/builder.hpp"

#include "app/dispatch.hpp"
#include "app/pet_start.hpp"
#include "app/setup_hook.hpp"
#include "input/controller.hpp"
#include "settings/state.hpp"
#include "tray/tray.hpp"

namespace tovikin::main {

deskhost::Builder builder() {
    deskhost::Builder builder;
    builder.manage<input::InputController>()
        .manage<settings::SettingsState>()
        .manage<PetStart>()
        .invoke_handler(dispatch_command)
        .setup(run_setup)
        .on_menu_event(tray::on_menu_event);
    return builder;
}

} // namespace tovikin::main
