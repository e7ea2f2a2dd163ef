#include "support/small_file_system.hpp"

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace deskhost::test_support {

SmallFileSystem::SmallFileSystem(const std::filesystem::path &folder, Access access,
                                 std::uintmax_t room)
    : m_folder(folder) {
    std::filesystem::create_directory(folder);
    const unsigned long flags = access == Access::read_only ? MS_RDONLY : 0;
    if (::mount("tmpfs", folder.c_str(), "tmpfs", flags, "size=256k,mode=0700") != 0) {
        m_failure = std::strerror(errno);
        return;
    }
    m_mounted = true;
    if (access == Access::read_only) {
        return;
    }
    struct statvfs space {};
    if (::statvfs(folder.c_str(), &space) != 0) {
        m_failure = std::strerror(errno);
        return;
    }
    const std::uintmax_t available = std::uintmax_t{space.f_bavail} * space.f_frsize;
    if (available < room) {
        m_failure =
            "it has " + std::to_string(available) + " bytes, fewer than " + std::to_string(room);
        return;
    }
    std::ofstream filler{folder / "filler", std::ios::binary};
    const std::string fill(available - room, 'x');
    if (!filler.write(fill.data(), static_cast<std::streamsize>(fill.size())).flush()) {
        m_failure = "it could not be filled";
    }
}

SmallFileSystem::~SmallFileSystem() {
    if (m_mounted) {
        ::umount2(m_folder.c_str(), MNT_DETACH);
    }
}

} // namespace deskhost::test_support
