#pragma once
// A small image for the tray's tests.

#include <cstdint>
#include <vector>

namespace deskhost::test {

// The bytes of a PNG file of 32 × 32 pixels in one colour.
[[nodiscard]] std::vector<std::uint8_t> small_png();

} // namespace deskhost::test
