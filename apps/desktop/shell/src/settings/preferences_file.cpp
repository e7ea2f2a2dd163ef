#include "settings/preferences_file.hpp"

#include "settings/preferences_json.hpp"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

namespace tovikin::settings {
namespace {

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }

    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] bool valid() const { return m_fd >= 0; }

    // Closes now, so that a failure of the close itself (a deferred write error) is seen.
    [[nodiscard]] bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

  private:
    int m_fd;
};

std::error_code last_error() { return {errno, std::system_category()}; }

std::optional<std::string> read_all(const std::filesystem::path &path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) {
        return std::nullopt;
    }
    std::string bytes;
    char chunk[4096];
    for (;;) {
        const ssize_t count = ::read(file.get(), chunk, sizeof chunk);
        if (count == 0) {
            return bytes;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        bytes.append(chunk, static_cast<std::size_t>(count));
    }
}

std::expected<void, std::error_code> write_all(const std::filesystem::path &path,
                                               std::string_view text) {
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file.valid()) {
        return std::unexpected(last_error());
    }
    while (!text.empty()) {
        const ssize_t count = ::write(file.get(), text.data(), text.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(last_error());
        }
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    if (!file.close()) {
        return std::unexpected(last_error());
    }
    return {};
}

} // namespace

Preferences read_preferences_file(const std::filesystem::path &path) {
    const auto bytes = read_all(path);
    if (!bytes) {
        return Preferences{};
    }
    return parse_preferences(*bytes).value_or(Preferences{});
}

std::filesystem::path temporary_path(const std::filesystem::path &path) {
    return std::filesystem::path(path).replace_extension("tmp");
}

std::expected<void, std::error_code> save_preferences_file(const std::filesystem::path &path,
                                                           const Preferences &preferences) {
    const std::string text = write_pretty(preferences);
    const auto temporary = temporary_path(path);
    if (auto written = write_all(temporary, text); !written) {
        return written;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        return std::unexpected(error);
    }
    return {};
}

} // namespace tovikin::settings
