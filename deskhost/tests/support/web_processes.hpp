#pragma once
// The processes behind a host's web views, found as a test kills the web processes to see the
// host recover, or reads what the host handed them.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace deskhost::test_support {

// The web processes that process `parent` started and that still run.
[[nodiscard]] std::vector<pid_t> web_processes_of(pid_t parent);

// The network processes that process `parent` started and that still run.
[[nodiscard]] std::vector<pid_t> network_processes_of(pid_t parent);

// The value of the variable `name` in the environment `process` was started with; none when the
// variable is not set there.
[[nodiscard]] std::optional<std::string> environment_value_of(pid_t process, std::string_view name);

} // namespace deskhost::test_support
