#include "thread_name.hpp"

namespace quorvel {

std::string_view truncate_thread_name(std::string_view name, std::size_t max_bytes) {
    if (name.size() <= max_bytes) {
        return name;
    }
    std::size_t end = max_bytes;
    // Back off over continuation bytes so the cut falls before a whole character.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0U) == 0x80U) {
        --end;
    }
    return name.substr(0, end);
}

} // namespace quorvel
