#include "assets.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace tovikin::assets {

std::string_view content_type(std::string_view key) {
    // The page's build emits exactly these kinds of files.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> types{{
        {".html", "text/html"},
        {".js", "text/javascript"},
        {".css", "text/css"},
    }};
    for (const auto &[extension, type] : types) {
        if (key.ends_with(extension)) {
            return type;
        }
    }
    return "application/octet-stream";
}

EmbeddedAssetProvider::EmbeddedAssetProvider(std::span<const EmbeddedAsset> table)
    : m_table(table) {}

std::vector<std::string> EmbeddedAssetProvider::keys() const {
    std::vector<std::string> keys;
    keys.reserve(m_table.size());
    for (const auto &asset : m_table) {
        keys.emplace_back(asset.key);
    }
    return keys;
}

std::expected<deskhost::Asset, std::string> EmbeddedAssetProvider::get(std::string_view key) const {
    const auto found = std::ranges::find(m_table, key, &EmbeddedAsset::key);
    if (found == m_table.end()) {
        return std::unexpected("no embedded asset \"" + std::string(key) + "\"");
    }
    // One byte more than expected, so that a stream longer than recorded cannot pass as whole.
    std::vector<std::uint8_t> bytes(found->size + 1);
    std::size_t decoded = bytes.size();
    const auto result =
        BrotliDecoderDecompress(found->brotli.size(), found->brotli.data(), &decoded, bytes.data());
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != found->size) {
        return std::unexpected("embedded asset \"" + std::string(key) +
                               "\" cannot be decompressed");
    }
    bytes.resize(decoded);
    return deskhost::Asset{std::move(bytes), std::string(content_type(key))};
}

} // namespace tovikin::assets
