#pragma once
// A small file system of a test's own, where a host's temporary folder or runtime folder takes
// few files or none. Mounting one needs the right to mount (root, or a namespace that grants it).

#include <cstdint>
#include <filesystem>
#include <string>

namespace deskhost::test_support {

class SmallFileSystem {
  public:
    enum class Access { read_write, read_only };

    // Mounts one on `folder`, which it makes: read-only, or with `room` bytes left for files.
    // Folders take no room there, so a folder can still be made when it has none left.
    SmallFileSystem(const std::filesystem::path &folder, Access access, std::uintmax_t room);
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;
    ~SmallFileSystem();

    // Why it could not be mounted or given its room; empty when it was.
    [[nodiscard]] const std::string &failure() const { return m_failure; }

  private:
    std::filesystem::path m_folder;
    bool m_mounted = false;
    std::string m_failure;
};

} // namespace deskhost::test_support
