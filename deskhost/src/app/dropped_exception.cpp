#include "app/dropped_exception.hpp"

#include <algorithm>
#include <exception>
#include <iostream>
#include <string>

namespace deskhost::detail {

void report_dropped_exception(std::string_view where) noexcept {
    try {
        std::string what = "an exception of unknown type";
        try {
            throw;
        } catch (const std::exception &error) {
            what = error.what();
        } catch (...) {
        }
        std::ranges::replace(what, '\n', ' ');
        std::cerr << "deskhost: " << where << " failed: " << what << "; dropped" << std::endl;
    } catch (...) {
        // Nothing is left to tell it with.
    }
}

} // namespace deskhost::detail
