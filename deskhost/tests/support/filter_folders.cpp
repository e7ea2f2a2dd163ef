#include "support/filter_folders.hpp"

#include "support/host_harness.hpp"

#include <algorithm>
#include <iterator>

namespace deskhost::test_support {

std::set<std::string> filter_folders_in(const std::filesystem::path &parent) {
    std::set<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry{parent, error}, end; !error && entry != end;
         entry.increment(error)) {
        if (auto name = entry->path().filename().string(); name.starts_with("deskhost-filter-")) {
            found.insert(std::move(name));
        }
    }
    return found;
}

std::set<std::string> filter_folders_added(const std::filesystem::path &parent,
                                           const std::set<std::string> &before) {
    std::set<std::string> added;
    (void)eventually([&] {
        added.clear();
        std::ranges::set_difference(filter_folders_in(parent), before,
                                    std::inserter(added, added.end()));
        return added.empty();
    });
    return added;
}

} // namespace deskhost::test_support
