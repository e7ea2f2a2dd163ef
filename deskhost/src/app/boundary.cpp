#include "app/boundary.hpp"

#include <iostream>
#include <stdexcept>
#include <string>

namespace deskhost::detail {
namespace {

std::string describe(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return caught.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}

} // namespace

void report_dropped(std::string_view where, const std::exception_ptr &error) noexcept {
    try {
        // One write, so that lines of several threads do not interleave.
        std::cerr << ("deskhost: dropped an exception of " + std::string{where} + ": " +
                      describe(error) + "\n")
                  << std::flush;
    } catch (...) {
    }
}

} // namespace deskhost::detail
