#pragma once
// The page carried inside the program: its three files, each stored as one Brotli stream and
// decompressed when served, and the pieces the build embeds beside them.

#include <deskhost/context.hpp>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tovikin::assets {

struct EmbeddedAsset {
    // The file's path below the page's build folder with a leading "/".
    std::string_view key;
    std::span<const std::uint8_t> brotli;
    // The decompressed size, which a served entry must have exactly.
    std::size_t size = 0;
};

struct Embedded {
    std::span<const EmbeddedAsset> assets;
    // CSP hash source ("'sha256-…'") of the host's injected start-up script.
    std::string_view script_digest;
    // The default window icon: 32 × 32 pixels, RGBA with 8 bits per channel, row by row.
    std::span<const std::uint8_t> window_icon_rgba;
    // The tray icon: the bytes of a 32 × 32 PNG file with an alpha channel.
    std::span<const std::uint8_t> tray_icon_png;
};

inline constexpr std::uint32_t window_icon_size = 32;

// What the build generated from the page's build folder, the start-up script and the icons.
[[nodiscard]] const Embedded &embedded();

// The content type served for a key, chosen by its extension.
[[nodiscard]] std::string_view content_type(std::string_view key);

// Serves a table of embedded assets. Holds no state but the table, so it is safe from any thread.
class EmbeddedAssetProvider final : public deskhost::AssetProvider {
  public:
    explicit EmbeddedAssetProvider(std::span<const EmbeddedAsset> table);

    [[nodiscard]] std::vector<std::string> keys() const override;
    [[nodiscard]] std::expected<deskhost::Asset, std::string>
    get(std::string_view key) const override;

  private:
    std::span<const EmbeddedAsset> m_table;
};

} // namespace tovikin::assets
