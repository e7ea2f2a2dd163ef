// Reads one of the program's files with the program's own reader and tells whether it holds a
// whole record exactly as the program writes it. Used by scripts/soak after the program was killed
// or failed to save.
//
//   tovikin_file_check preferences FILE
//   tovikin_file_check position FILE
//
// Prints the record in its compact form and exits 0 when the file is a whole, well-formed
// record, byte for byte the writer's output for that record; prints "missing" and exits 3 when
// there is no file; prints what is wrong and exits 1 otherwise.

#include "files/small_file.hpp"
#include "settings/preferences_file.hpp"
#include "settings/preferences_json.hpp"
#include "window/position.hpp"

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

namespace {

using namespace tovikin;

constexpr int malformed = 1;
constexpr int usage = 2;
constexpr int missing = 3;

// `written` is what the program writes for the record read back from `bytes`.
int verdict(std::string_view bytes, std::string_view written, std::string_view compact) {
    if (bytes != written) {
        std::cout << "not as written: the writer gives " << written.size()
                  << " bytes, the file has " << bytes.size() << "\n";
        return malformed;
    }
    std::cout << compact << "\n";
    return 0;
}

int check(std::string_view kind, const std::filesystem::path &path) {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        std::cout << "missing\n";
        return missing;
    }
    if (kind == "preferences") {
        const auto bytes = files::read_small_file(path, settings::max_preferences_file_size);
        if (!bytes) {
            std::cout << "unreadable\n";
            return malformed;
        }
        const auto record = settings::parse_preferences(*bytes);
        if (!record) {
            std::cout << "malformed: " << record.error() << "\n";
            return malformed;
        }
        return verdict(*bytes, settings::write_pretty(settings::tidy(*record)),
                       settings::write_compact(*record));
    }
    const auto bytes = files::read_small_file(path, window::max_position_file_size);
    if (!bytes) {
        std::cout << "unreadable\n";
        return malformed;
    }
    const auto position = window::parse_position(*bytes);
    if (!position) {
        std::cout << "malformed: " << position.error() << "\n";
        return malformed;
    }
    const auto written = window::write_position(*position);
    return verdict(*bytes, written, written);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3 ||
        (std::string_view(argv[1]) != "preferences" && std::string_view(argv[1]) != "position")) {
        std::cerr << "usage: tovikin_file_check preferences|position FILE\n";
        return usage;
    }
    return check(argv[1], argv[2]);
}
