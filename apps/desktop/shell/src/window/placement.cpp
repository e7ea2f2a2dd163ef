#include "window/placement.hpp"

#include "files/small_file.hpp"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <variant>

namespace tovikin::window {
namespace {

// One line on standard error: the prefix, the error's text and a line feed, in one write.
void report(std::string_view prefix, std::string_view error) {
    std::string line;
    line.reserve(prefix.size() + error.size() + 1);
    line.append(prefix).append(error).push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// The overlap of [start, start + length) and [other_start, other_start + other_length).
std::int64_t overlap(std::int64_t start, std::int64_t length, std::int64_t other_start,
                     std::int64_t other_length) {
    return std::min(start + length, other_start + other_length) - std::max(start, other_start);
}

// Whether the monitor's full bounds take the saved position: the probe square overlaps them by
// at least the least overlap on each axis. 64-bit sums of 32-bit coordinates and sizes cannot
// overflow.
bool accepts(const deskhost::Monitor &monitor, Position position) {
    return overlap(position.x, POSITION_PROBE_SIZE, monitor.position.x, monitor.size.width) >=
               POSITION_MIN_OVERLAP &&
           overlap(position.y, POSITION_PROBE_SIZE, monitor.position.y, monitor.size.height) >=
               POSITION_MIN_OVERLAP;
}

} // namespace

std::expected<void, std::string> setup(const deskhost::App &app) {
    const auto pet = app.get_window("pet");
    if (!pet) {
        return std::unexpected(std::string("pet window missing"));
    }
    const auto folder = app.app_local_data_dir();
    if (!folder) {
        return std::unexpected(folder.error());
    }
    std::error_code created;
    std::filesystem::create_directories(*folder, created);
    if (created) {
        return std::unexpected(created.message());
    }
    const auto path = *folder / position_file_name;
    const auto monitors = pet->available_monitors();
    if (!monitors) {
        return std::unexpected(monitors.error());
    }

    const auto saved = read_position_file(path);
    if (saved && std::ranges::any_of(*monitors, [&](const deskhost::Monitor &monitor) {
            return accepts(monitor, *saved);
        })) {
        if (auto placed = pet->set_position({saved->x, saved->y}); !placed) {
            report("无法恢复桌宠位置：", placed.error());
        }
    } else if (auto centred = pet->center(); !centred) {
        report("无法居中桌宠：", centred.error());
    }

    pet->on_window_event(
        [path](const deskhost::WindowEvent &event) { on_pet_window_event(path, event); });
    return pet->show();
}

std::expected<void, std::string> save(const std::filesystem::path &path, std::int32_t x,
                                      std::int32_t y) {
    if (auto replaced =
            files::replace_file(path, write_position({x, y}), files::Durability::cached);
        !replaced) {
        return std::unexpected(replaced.error().message());
    }
    return {};
}

void on_pet_window_event(const std::filesystem::path &path, const deskhost::WindowEvent &event) {
    const auto *const moved = std::get_if<deskhost::WindowMoved>(&event);
    if (moved == nullptr) {
        return;
    }
    if (auto saved = save(path, moved->position.x, moved->position.y); !saved) {
        report("无法保存桌宠位置：", saved.error());
    }
}

} // namespace tovikin::window
