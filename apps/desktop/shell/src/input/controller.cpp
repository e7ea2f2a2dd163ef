#include "input/controller.hpp"

namespace tovikin::input {

std::string_view status_text(InputStatus status) {
    switch (status) {
    case InputStatus::disabled:
        return "disabled";
    case InputStatus::listening:
        return "listening";
    case InputStatus::permissionRequired:
        return "permissionRequired";
    case InputStatus::unavailable:
        return "unavailable";
    }
    return "disabled";
}

} // namespace tovikin::input
