#include "linux_test_support.hpp"

#include "platform/linux/unique_fd.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace quorvel::testing {

using platform::evdev::DeviceInfo;
using platform::evdev::KeyBits;
using platform::linux_input::UniqueFd;

namespace {

std::size_t entries(const char *folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

std::error_code last_error() { return {errno, std::generic_category()}; }

} // namespace

std::size_t open_descriptors() { return entries("/proc/self/fd"); }

std::size_t running_threads() { return entries("/proc/self/task"); }

bool eventually(const std::function<bool()> &condition) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

input_event record(std::uint16_t type, std::uint16_t code, std::int32_t value) {
    input_event event{};
    event.type = type;
    event.code = code;
    event.value = value;
    return event;
}

std::vector<input_event> key_event(std::uint16_t code, std::int32_t value) {
    return {record(EV_KEY, code, value), record(EV_SYN, SYN_REPORT, 0)};
}

struct FakeDevices::State {
    struct Node {
        DeviceKind kind = DeviceKind::Keyboard;
        bool denied = false;
        UniqueFd reader;
        UniqueFd writer;
        ino_t pipe = 0;
        KeyBits held;
    };

    std::mutex mutex;
    std::filesystem::path folder;
    std::map<std::string, Node> nodes;

    Node &node(const std::string &name) {
        const auto found = nodes.find(name);
        if (found == nodes.end()) {
            throw std::invalid_argument("no stand-in device " + name);
        }
        return found->second;
    }

    std::expected<UniqueFd, std::error_code> open(const std::filesystem::path &path) {
        const std::lock_guard lock(mutex);
        const auto found = nodes.find(path.filename().string());
        if (found == nodes.end()) {
            return std::unexpected(std::make_error_code(std::errc::no_such_file_or_directory));
        }
        const Node &node = found->second;
        if (node.denied) {
            return std::unexpected(std::make_error_code(std::errc::permission_denied));
        }
        // A directory is always readable and every read of it fails.
        UniqueFd fd(node.kind == DeviceKind::Failing
                        ? ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                        : ::fcntl(node.reader.get(), F_DUPFD_CLOEXEC, 0));
        if (!fd) {
            return std::unexpected(last_error());
        }
        return fd;
    }

    std::expected<DeviceInfo, std::error_code> query(int fd) {
        struct stat status {};
        if (::fstat(fd, &status) != 0) {
            return std::unexpected(last_error());
        }
        if (S_ISDIR(status.st_mode)) {
            return DeviceInfo{true, {}};
        }
        const std::lock_guard lock(mutex);
        for (const auto &[name, node] : nodes) {
            if (node.pipe == status.st_ino && node.reader) {
                return DeviceInfo{node.kind != DeviceKind::Other, node.held};
            }
        }
        return std::unexpected(std::make_error_code(std::errc::inappropriate_io_control_operation));
    }
};

FakeDevices::FakeDevices() : m_state(std::make_shared<State>()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quorvel-devices-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(last_error(), "mkdtemp");
    }
    m_folder = pattern;
    m_state->folder = m_folder;
}

FakeDevices::~FakeDevices() {
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

void FakeDevices::add(const std::string &name, DeviceKind kind, bool denied) {
    {
        const std::lock_guard lock(m_state->mutex);
        std::array<int, 2> ends{};
        if (::pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
            throw std::system_error(last_error(), "pipe2");
        }
        State::Node node{kind, denied, UniqueFd(ends[0]), UniqueFd(ends[1]), 0, {}};
        struct stat status {};
        ::fstat(node.reader.get(), &status);
        node.pipe = status.st_ino;
        m_state->nodes[name] = std::move(node);
    }
    // Made after its stand-in exists, so that a watching tap can open it at once.
    std::ofstream(m_folder / name).put('\0');
}

void FakeDevices::allow(const std::string &name) {
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->node(name).denied = false;
    }
    std::filesystem::permissions(m_folder / name, std::filesystem::perms::owner_all);
}

void FakeDevices::remove(const std::string &name) { std::filesystem::remove(m_folder / name); }

void FakeDevices::end_stream(const std::string &name) {
    const std::lock_guard lock(m_state->mutex);
    m_state->node(name).writer.reset();
}

void FakeDevices::send(const std::string &name, std::span<const input_event> records) {
    send_bytes(name, std::as_bytes(records));
}

void FakeDevices::send_bytes(const std::string &name, std::span<const std::byte> bytes) {
    int writer = -1;
    {
        const std::lock_guard lock(m_state->mutex);
        writer = m_state->node(name).writer.get();
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(writer, bytes.data(), bytes.size());
        if (written < 0 && errno == EAGAIN) {
            pollfd polled{writer, POLLOUT, 0};
            ::poll(&polled, 1, 100);
            continue;
        }
        if (written < 0) {
            throw std::system_error(last_error(), "write to stand-in device " + name);
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
}

bool FakeDevices::try_send(const std::string &name, std::span<const input_event> records) {
    const auto bytes = std::as_bytes(records);
    int writer = -1;
    {
        const std::lock_guard lock(m_state->mutex);
        writer = m_state->node(name).writer.get();
    }
    // Pipes write up to PIPE_BUF bytes whole or not at all.
    return bytes.size() <= PIPE_BUF &&
           ::write(writer, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

void FakeDevices::set_held(const std::string &name, const KeyBits &held) {
    const std::lock_guard lock(m_state->mutex);
    m_state->node(name).held = held;
}

platform::evdev::Config FakeDevices::config() const {
    return platform::evdev::Config{
        m_folder,
        platform::evdev::DeviceAccess{
            [state = m_state](const std::filesystem::path &path) { return state->open(path); },
            [state = m_state](int fd) { return state->query(fd); }}};
}

} // namespace quorvel::testing
