// Build step: writes a C++ source that carries the page's three built files as Brotli streams, the
// CSP hash source of the host's injected start-up script, the raw default window icon and the tray
// icon's PNG file.
//
//   embed_assets --dist DIR --startup-script FILE --window-icon FILE --tray-icon FILE --output FILE

#include <brotli/encode.h>
#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t window_icon_bytes = 32 * 32 * 4;

struct Options {
    fs::path dist;
    fs::path startup_script;
    fs::path window_icon;
    fs::path tray_icon;
    fs::path output;
};

std::expected<Options, std::string> parse_options(std::span<char *const> args) {
    std::map<std::string, fs::path> values;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        values[args[i]] = args[i + 1];
    }
    Options options{values["--dist"], values["--startup-script"], values["--window-icon"],
                    values["--tray-icon"], values["--output"]};
    if (args.size() != 10 || values.size() != 5 || options.dist.empty() ||
        options.startup_script.empty() || options.window_icon.empty() ||
        options.tray_icon.empty() || options.output.empty()) {
        return std::unexpected("usage: embed_assets --dist DIR --startup-script FILE "
                               "--window-icon FILE --tray-icon FILE --output FILE");
    }
    return options;
}

std::expected<Bytes, std::string> read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::unexpected("cannot read " + path.string());
    }
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        return std::unexpected("cannot read " + path.string());
    }
    return bytes;
}

// The page build emits exactly an entry page, one script bundle and one stylesheet, the latter two
// named with an eight-character content hash. Anything else means the page build changed shape.
std::expected<std::vector<std::string>, std::string> page_keys(const fs::path &dist) {
    if (!fs::is_regular_file(dist / "index.html")) {
        return std::unexpected(dist.string() +
                               "/index.html is missing: build the page first: " + "make page");
    }
    std::vector<std::string> keys;
    std::error_code error;
    for (fs::recursive_directory_iterator it(dist, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_directory()) {
            keys.push_back("/" + fs::relative(it->path(), dist).generic_string());
        }
    }
    if (error) {
        return std::unexpected("cannot list " + dist.string() + ": " + error.message());
    }
    std::ranges::sort(keys);
    static const std::regex script(R"(/assets/index-[A-Za-z0-9_-]{8}\.js)");
    static const std::regex stylesheet(R"(/assets/index-[A-Za-z0-9_-]{8}\.css)");
    const auto count = [&](const std::regex &pattern) {
        return std::ranges::count_if(
            keys, [&](const std::string &key) { return std::regex_match(key, pattern); });
    };
    if (keys.size() != 3 || count(script) != 1 || count(stylesheet) != 1) {
        std::string found;
        for (const auto &key : keys) {
            found += ' ' + key;
        }
        return std::unexpected("expected exactly /index.html, /assets/index-<hash>.js and "
                               "/assets/index-<hash>.css in " +
                               dist.string() + "; found:" + found);
    }
    return keys;
}

std::expected<Bytes, std::string> brotli(const Bytes &raw) {
    Bytes compressed(BrotliEncoderMaxCompressedSize(raw.size()));
    std::size_t size = compressed.size();
    if (compressed.empty() ||
        !BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                               raw.size(), raw.data(), &size, compressed.data())) {
        return std::unexpected("Brotli compression failed");
    }
    compressed.resize(size);
    return compressed;
}

// A CSP hash source: "'sha256-" + Base64 of the SHA-256 digest + "'".
std::string sha256_source(const Bytes &bytes) {
    const std::unique_ptr<GChecksum, decltype(&g_checksum_free)> checksum(
        g_checksum_new(G_CHECKSUM_SHA256), g_checksum_free);
    g_checksum_update(checksum.get(), bytes.data(), static_cast<gssize>(bytes.size()));
    std::uint8_t digest[32];
    gsize digest_size = sizeof digest;
    g_checksum_get_digest(checksum.get(), digest, &digest_size);
    const std::unique_ptr<gchar, decltype(&g_free)> base64(g_base64_encode(digest, digest_size),
                                                           g_free);
    return "'sha256-" + std::string(base64.get()) + "'";
}

void write_array(std::ostream &out, const std::string &name, const Bytes &bytes) {
    out << "constexpr std::uint8_t " << name << "[] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out << (i % 24 == 0 ? "\n    " : "") << unsigned{bytes[i]} << ',';
    }
    out << "\n};\n\n";
}

std::expected<std::string, std::string> generate(const Options &options) {
    const auto keys = page_keys(options.dist);
    if (!keys) {
        return std::unexpected(keys.error());
    }
    const auto script = read_file(options.startup_script);
    if (!script) {
        return std::unexpected("the host's start-up script: " + script.error());
    }
    const auto icon = read_file(options.window_icon);
    if (!icon) {
        return std::unexpected(icon.error());
    }
    if (icon->size() != window_icon_bytes) {
        return std::unexpected(options.window_icon.string() + " holds " +
                               std::to_string(icon->size()) + " bytes instead of " +
                               std::to_string(window_icon_bytes) + " (32 x 32 RGBA)");
    }
    const auto tray_icon = read_file(options.tray_icon);
    if (!tray_icon) {
        return std::unexpected(tray_icon.error());
    }

    std::ostringstream out;
    out << "// Generated by embed_assets from " << options.dist.string() << ". Do not edit.\n"
        << "#include \"assets.hpp\"\n\n"
        << "namespace tovikin::assets {\nnamespace {\n\n";
    std::ostringstream table;
    for (std::size_t i = 0; i < keys->size(); ++i) {
        const auto &key = (*keys)[i];
        const auto raw = read_file(options.dist / key.substr(1));
        if (!raw) {
            return std::unexpected(raw.error());
        }
        const auto compressed = brotli(*raw);
        if (!compressed) {
            return std::unexpected(key + ": " + compressed.error());
        }
        const auto name = "asset_" + std::to_string(i);
        write_array(out, name, *compressed);
        table << "    {\"" << key << "\", " << name << ", " << raw->size() << "},\n";
    }
    write_array(out, "window_icon", *icon);
    write_array(out, "tray_icon", *tray_icon);
    out << "constexpr EmbeddedAsset table[] = {\n"
        << table.str() << "};\n\n"
        << "constexpr Embedded embedded_value{table, \"" << sha256_source(*script)
        << "\", window_icon, tray_icon};\n\n"
        << "} // namespace\n\n"
        << "const Embedded &embedded() { return embedded_value; }\n\n"
        << "} // namespace tovikin::assets\n";
    return out.str();
}

// Left alone when it already holds `text`, so that the build sees no newer file; otherwise written
// beside the target and renamed over it, so an interrupted build leaves no half file.
std::expected<void, std::string> write_if_changed(const fs::path &path, const std::string &text) {
    if (std::ifstream current(path, std::ios::binary);
        current && std::string(std::istreambuf_iterator<char>(current), {}) == text) {
        return {};
    }
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    auto temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            return std::unexpected("cannot write " + temporary.string());
        }
    }
    fs::rename(temporary, path, error);
    if (error) {
        return std::unexpected("cannot replace " + path.string() + ": " + error.message());
    }
    return {};
}

} // namespace

int main(int argc, char **argv) {
    const auto options = parse_options({argv + 1, static_cast<std::size_t>(argc - 1)});
    if (!options) {
        std::cerr << options.error() << '\n';
        return 2;
    }
    const auto source = generate(*options);
    if (!source) {
        std::cerr << "embed_assets: " << source.error() << '\n';
        return 1;
    }
    if (const auto written = write_if_changed(options->output, *source); !written) {
        std::cerr << "embed_assets: " << written.error() << '\n';
        return 1;
    }
    return 0;
}
