#pragma once
// The folders that a host makes to compile its network filter in, found as a test checks that
// none is left behind. Other programs on the machine may make and remove their own meanwhile.

#include <filesystem>
#include <set>
#include <string>

namespace deskhost::test_support {

// The names of the filter's folders directly in `parent`; none when it is no folder.
[[nodiscard]] std::set<std::string> filter_folders_in(const std::filesystem::path &parent);

// Waits, within a bound, until `parent` holds no filter folder besides those in `before`; the
// ones added that are still there after the bound.
[[nodiscard]] std::set<std::string> filter_folders_added(const std::filesystem::path &parent,
                                                         const std::set<std::string> &before);

} // namespace deskhost::test_support
