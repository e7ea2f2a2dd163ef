#pragma once
// What the tests of the program's modules share: the context of an application on the host's
// in-memory platform, an unusable lock, and reading a file back.

#include "guarded.hpp"

#include <deskhost/context.hpp>

#include <expected>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tovikin::test_support {

// An application with no page and, when asked, the pet window as the configuration declares it:
// hidden, 400 × 340.
inline deskhost::Context fake_app_context(std::string identifier, bool with_pet) {
    class NoAssets final : public deskhost::AssetProvider {
      public:
        [[nodiscard]] std::vector<std::string> keys() const override { return {}; }
        [[nodiscard]] std::expected<deskhost::Asset, std::string>
        get(std::string_view) const override {
            return std::unexpected(std::string("none"));
        }
    };
    deskhost::Context context;
    context.config.product_name = "Tovikin";
    context.config.identifier = std::move(identifier);
    if (with_pet) {
        deskhost::WindowConfig pet;
        pet.label = "pet";
        pet.visible = false;
        pet.width = 400.0;
        pet.height = 340.0;
        context.config.windows.push_back(pet);
    }
    context.assets = std::make_shared<NoAssets>();
    return context;
}

// Leaves the lock unusable, as a holder that failed would.
template <class T> void poison(Guarded<T> &shared) {
    try {
        auto held = shared.lock();
        throw std::runtime_error("a holder failed");
    } catch (const std::runtime_error &) {
    }
}

// The bytes of a file; empty when there is none (a folder in its place included).
inline std::string contents(const std::filesystem::path &path) {
    if (!std::filesystem::is_regular_file(path)) {
        return {};
    }
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

} // namespace tovikin::test_support
