#pragma once
// What compiling a host's network filter writes into a temporary folder, found as a test checks
// that none of it is left behind: the filter's own folders and WebKit's scratch files of the
// compile. Other programs on the machine may make and remove their own meanwhile.

#include <filesystem>
#include <set>
#include <string>

namespace deskhost::test_support {

// The names of the filter's folders and scratch files directly in `parent`; none when it is no
// folder.
[[nodiscard]] std::set<std::string> filter_files_in(const std::filesystem::path &parent);

// Waits, within a bound, until `parent` holds none of them besides those in `before`; the ones
// added that are still there after the bound.
[[nodiscard]] std::set<std::string> filter_files_added(const std::filesystem::path &parent,
                                                       const std::set<std::string> &before);

} // namespace deskhost::test_support
