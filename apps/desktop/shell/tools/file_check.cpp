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
#include <utility>

namespace {

using namespace tovikin;

constexpr int malformed = 1;
constexpr int usage = 2;
constexpr int missing = 3;

// Reads the file with the program's reader `parse`, then compares it with what the program writes
// for the record read: `forms` gives that text and the record's compact form.
template <class Parse, class Forms>
int check(const std::filesystem::path &path, std::size_t max_size, Parse parse, Forms forms) {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        std::cout << "missing\n";
        return missing;
    }
    const auto bytes = files::read_small_file(path, max_size);
    if (!bytes) {
        std::cout << "unreadable\n";
        return malformed;
    }
    const auto record = parse(*bytes);
    if (!record) {
        std::cout << "malformed: " << record.error() << "\n";
        return malformed;
    }
    const auto [written, compact] = forms(*record);
    if (*bytes != written) {
        std::cout << "not as written: the writer gives " << written.size()
                  << " bytes, the file has " << bytes->size() << "\n";
        return malformed;
    }
    std::cout << compact << "\n";
    return 0;
}

int check_preferences(const std::filesystem::path &path) {
    return check(path, settings::max_preferences_file_size, settings::parse_preferences,
                 [](const settings::Preferences &record) {
                     return std::pair{settings::write_pretty(settings::tidy(record)),
                                      settings::write_compact(record)};
                 });
}

int check_position(const std::filesystem::path &path) {
    return check(path, window::max_position_file_size, window::parse_position,
                 [](window::Position position) {
                     const auto written = window::write_position(position);
                     return std::pair{written, written};
                 });
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3 ||
        (std::string_view(argv[1]) != "preferences" && std::string_view(argv[1]) != "position")) {
        std::cerr << "usage: tovikin_file_check preferences|position FILE\n";
        return usage;
    }
    return std::string_view(argv[1]) == "preferences" ? check_preferences(argv[2])
                                                      : check_position(argv[2]);
}
