#pragma once
// Positions and sizes as the host reports and takes them. Physical pixels are the display's own
// pixels; logical pixels are physical pixels divided by the monitor's scale factor.

#include <cstdint>
#include <string>

namespace deskhost {

struct PhysicalPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const PhysicalPosition &, const PhysicalPosition &) = default;
};

// The pointer, which a platform may report between pixels.
struct PhysicalPoint {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const PhysicalPoint &, const PhysicalPoint &) = default;
};

struct PhysicalSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const PhysicalSize &, const PhysicalSize &) = default;
};

struct LogicalSize {
    double width = 0.0;
    double height = 0.0;
    friend bool operator==(const LogicalSize &, const LogicalSize &) = default;
};

// A monitor's full bounds (not its work area) in the desktop's physical coordinates.
struct Monitor {
    std::string name;
    PhysicalPosition position;
    PhysicalSize size;
    double scale_factor = 1.0;
    friend bool operator==(const Monitor &, const Monitor &) = default;
};

} // namespace deskhost
