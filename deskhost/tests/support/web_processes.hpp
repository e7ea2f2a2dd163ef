#pragma once
// The web processes behind a host's web views, found as a test kills them to see the host
// recover.

#include <sys/types.h>

#include <vector>

namespace deskhost::test_support {

// The web processes that process `parent` started and that still run.
[[nodiscard]] std::vector<pid_t> web_processes_of(pid_t parent);

} // namespace deskhost::test_support
