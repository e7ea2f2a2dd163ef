#include "files/small_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovikin::files {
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

std::expected<void, std::error_code> write_whole(const std::filesystem::path &path,
                                                 std::string_view text, Durability durability) {
    // Whatever sits at the temporary path is removed, never opened: a stale sibling of a failed
    // save, but also a link that would carry the write to another file, a pipe whose open waits
    // for a reader, or a hard link whose truncation would empty another name of the same file. A
    // folder there is not removed; its unlink fails and so does the save.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return std::unexpected(last_error());
    }
    // Made here and now: should something take the name again meanwhile, the open fails instead
    // of following or reusing it.
    FileDescriptor file(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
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
    if ((durability == Durability::synced && ::fsync(file.get()) != 0) || !file.close()) {
        return std::unexpected(last_error());
    }
    return {};
}

void sync_folder(const std::filesystem::path &folder) {
    const FileDescriptor directory(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.valid()) {
        ::fsync(directory.get());
    }
}

} // namespace

std::optional<std::string> read_small_file(const std::filesystem::path &path,
                                           std::size_t max_size) {
    // Without O_NONBLOCK opening a pipe would wait for a writer; a device is refused below before
    // anything is read from it.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid()) {
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uintmax_t>(status.st_size) > max_size) {
        return std::nullopt;
    }
    // The file may grow after the check: read one byte past the limit to see it.
    std::string bytes(max_size + 1, '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t count = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (count == 0) {
            break;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        filled += static_cast<std::size_t>(count);
    }
    if (filled > max_size) {
        return std::nullopt;
    }
    bytes.resize(filled);
    return bytes;
}

std::filesystem::path temporary_path(const std::filesystem::path &path) {
    return std::filesystem::path(path).replace_extension("tmp");
}

std::expected<void, std::error_code> replace_file(const std::filesystem::path &path,
                                                  std::string_view text, Durability durability) {
    const auto temporary = temporary_path(path);
    if (auto written = write_whole(temporary, text, durability); !written) {
        return written;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        return std::unexpected(error);
    }
    if (durability == Durability::synced) {
        sync_folder(path.parent_path());
    }
    return {};
}

} // namespace tovikin::files
