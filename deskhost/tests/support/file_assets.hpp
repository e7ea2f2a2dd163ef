#pragma once
// An asset provider for tests and measurements: each key is served from a file on disk, read when
// asked for.

#include "deskhost/context.hpp"

#include <filesystem>
#include <map>
#include <string>

namespace deskhost::test_support {

class FileAssets final : public AssetProvider {
  public:
    explicit FileAssets(std::map<std::string, std::filesystem::path> files);
    // Every file under `folder`, each served under its path from the folder, with a leading "/".
    [[nodiscard]] static FileAssets of_folder(const std::filesystem::path &folder);

    [[nodiscard]] std::vector<std::string> keys() const override;
    [[nodiscard]] std::expected<Asset, std::string> get(std::string_view key) const override;

  private:
    std::map<std::string, std::filesystem::path, std::less<>> m_files;
};

} // namespace deskhost::test_support
