#include "support/file_assets.hpp"

#include <fstream>
#include <iterator>

namespace deskhost::test_support {
namespace {

std::string mime_type_of(const std::filesystem::path &path) {
    const auto extension = path.extension().string();
    if (extension == ".html") {
        return "text/html";
    }
    if (extension == ".js") {
        return "text/javascript";
    }
    if (extension == ".css") {
        return "text/css";
    }
    return "application/octet-stream";
}

} // namespace

FileAssets::FileAssets(std::map<std::string, std::filesystem::path> files)
    : m_files(files.begin(), files.end()) {}

FileAssets FileAssets::of_folder(const std::filesystem::path &folder) {
    std::map<std::string, std::filesystem::path> files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.emplace("/" + entry.path().lexically_relative(folder).string(), entry.path());
        }
    }
    return FileAssets(std::move(files));
}

std::vector<std::string> FileAssets::keys() const {
    std::vector<std::string> keys;
    for (const auto &[key, path] : m_files) {
        keys.push_back(key);
    }
    return keys;
}

std::expected<Asset, std::string> FileAssets::get(std::string_view key) const {
    const auto found = m_files.find(key);
    if (found == m_files.end()) {
        return std::unexpected("no asset " + std::string{key});
    }
    std::ifstream file{found->second, std::ios::binary};
    if (!file) {
        return std::unexpected("unable to read " + found->second.string());
    }
    Asset asset{std::vector<std::uint8_t>(std::istreambuf_iterator<char>{file}, {}),
                mime_type_of(found->second)};
    return asset;
}

} // namespace deskhost::test_support
