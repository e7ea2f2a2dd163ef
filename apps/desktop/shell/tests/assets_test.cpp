#include "assets.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

namespace tovikin::assets {
namespace {

std::string text_of(const std::vector<std::uint8_t> &bytes) { return {bytes.begin(), bytes.end()}; }

std::vector<std::uint8_t> read_page_file(std::string_view key) {
    std::ifstream in(std::string(TOVIKIN_PAGE_DIST) + std::string(key), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> compress(std::string_view text) {
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
    std::size_t size = out.size();
    EXPECT_TRUE(BrotliEncoderCompress(
        BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
        reinterpret_cast<const std::uint8_t *>(text.data()), &size, out.data()));
    out.resize(size);
    return out;
}

TEST(EmbeddedPageTest, HoldsExactlyTheEntryPageAndTheTwoFilesItLoads) {
    const EmbeddedAssetProvider provider(embedded().assets);
    const auto keys = provider.keys();
    ASSERT_EQ(keys.size(), 3u);
    const std::regex script(R"(/assets/index-[A-Za-z0-9_-]{8}\.js)");
    const std::regex stylesheet(R"(/assets/index-[A-Za-z0-9_-]{8}\.css)");
    const auto matching = [&](const std::regex &pattern) {
        return std::ranges::count_if(
            keys, [&](const auto &key) { return std::regex_match(key, pattern); });
    };
    EXPECT_EQ(std::ranges::count(keys, "/index.html"), 1);
    EXPECT_EQ(matching(script), 1);
    EXPECT_EQ(matching(stylesheet), 1);

    const auto entry = provider.get("/index.html");
    ASSERT_TRUE(entry) << entry.error();
    const auto html = text_of(entry->bytes);
    std::set<std::string> referenced;
    const std::regex asset_reference(R"re((?:src|href)="(/assets/[^"]*)")re");
    for (std::sregex_iterator it(html.begin(), html.end(), asset_reference), end; it != end; ++it) {
        referenced.insert((*it)[1]);
    }
    std::set<std::string> asset_keys(keys.begin(), keys.end());
    asset_keys.erase("/index.html");
    EXPECT_EQ(referenced, asset_keys);
}

TEST(EmbeddedPageTest, EntryPageLoadsItsScriptAsModuleAndItsStylesheetAnonymously) {
    const auto entry = EmbeddedAssetProvider(embedded().assets).get("/index.html");
    ASSERT_TRUE(entry) << entry.error();
    const auto html = text_of(entry->bytes);
    for (const auto *pattern : {
             R"(<html lang="zh-CN">)",
             R"(<meta charset="UTF-8")",
             R"(<meta name="viewport" content="width=device-width,initial-scale=1.0")",
             R"(<title>Tovikin</title>)",
             R"(<script type="module" crossorigin src="/assets/index-[^"]+\.js"></script>)",
             R"(<link rel="stylesheet" crossorigin href="/assets/index-[^"]+\.css")",
             R"(<body>\s*<div id="root"></div>\s*</body>)",
         }) {
        EXPECT_TRUE(std::regex_search(html, std::regex(pattern))) << pattern << "\nin:\n" << html;
    }
}

TEST(EmbeddedPageTest, ServesEachFileAsBuiltWithItsContentType) {
    const EmbeddedAssetProvider provider(embedded().assets);
    for (const auto &key : provider.keys()) {
        const auto asset = provider.get(key);
        ASSERT_TRUE(asset) << asset.error();
        EXPECT_EQ(asset->bytes, read_page_file(key)) << key;
        EXPECT_FALSE(asset->bytes.empty()) << key;
        EXPECT_EQ(asset->mime_type, content_type(key));
    }
    for (const auto &entry : embedded().assets) {
        EXPECT_LT(entry.brotli.size(), entry.size) << entry.key << " is not compressed";
    }
}

TEST(AssetContentTypeTest, FollowsTheExtension) {
    EXPECT_EQ(content_type("/index.html"), "text/html");
    EXPECT_EQ(content_type("/assets/index-a_b-c1D2.js"), "text/javascript");
    EXPECT_EQ(content_type("/assets/index-a_b-c1D2.css"), "text/css");
    EXPECT_EQ(content_type("/assets/index.css.map"), "application/octet-stream");
    EXPECT_EQ(content_type("/html"), "application/octet-stream");
}

class EmbeddedAssetProviderTest : public ::testing::Test {
  protected:
    const std::string page = "<!doctype html><p>cat</p>";
    const std::vector<std::uint8_t> stream = compress(page);
    const std::vector<std::uint8_t> truncated{stream.begin(), stream.end() - 1};
    const std::vector<std::uint8_t> empty_stream = compress("");
};

TEST_F(EmbeddedAssetProviderTest, ServesKnownKeysOnly) {
    const EmbeddedAsset table[] = {{"/index.html", stream, page.size()},
                                   {"/empty.css", empty_stream, 0}};
    const EmbeddedAssetProvider provider(table);
    EXPECT_EQ(provider.keys(), (std::vector<std::string>{"/index.html", "/empty.css"}));

    const auto served = provider.get("/index.html");
    ASSERT_TRUE(served) << served.error();
    EXPECT_EQ(text_of(served->bytes), page);
    EXPECT_EQ(served->mime_type, "text/html");

    const auto empty = provider.get("/empty.css");
    ASSERT_TRUE(empty) << empty.error();
    EXPECT_TRUE(empty->bytes.empty());

    for (const auto *key : {"index.html", "/index.htm", "/INDEX.HTML", "", "/"}) {
        const auto missing = provider.get(key);
        ASSERT_FALSE(missing) << key;
        EXPECT_EQ(missing.error(), "no embedded asset \"" + std::string(key) + "\"");
    }
}

TEST_F(EmbeddedAssetProviderTest, RefusesAnEntryThatDoesNotDecompressToItsRecordedSize) {
    const std::vector<std::uint8_t> garbage{1, 2, 3, 4, 5, 6, 7, 8};
    const EmbeddedAsset table[] = {
        {"/truncated.html", truncated, page.size()},
        {"/longer.html", stream, page.size() - 1},
        {"/shorter.html", stream, page.size() + 1},
        {"/garbage.html", garbage, 8},
    };
    const EmbeddedAssetProvider provider(table);
    for (const auto &entry : table) {
        const auto served = provider.get(entry.key);
        ASSERT_FALSE(served) << entry.key;
        EXPECT_EQ(served.error(),
                  "embedded asset \"" + std::string(entry.key) + "\" cannot be decompressed");
    }
}

} // namespace
} // namespace tovikin::assets
