#include "testing/fake_tray.hpp"

#include <algorithm>
#include <array>
#include <span>

namespace deskhost::testing {
namespace {

constexpr std::array<std::uint8_t, 8> png_signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

} // namespace

FakeTrayIcon::FakeTrayIcon(FakeTray &owner, TrayIconOptions options)
    : m_owner(owner), m_options(std::move(options)) {}

std::expected<void, std::string> FakeTrayIcon::set_tooltip(std::string_view text) {
    return wait_on(*m_owner.m_main, [&]() -> std::expected<void, std::string> {
        if (auto allowed = m_owner.m_failures.check(FakeTrayOperation::set_tooltip); !allowed) {
            return allowed;
        }
        std::scoped_lock guard{m_lock};
        m_options.tooltip = text;
        return {};
    });
}

std::string FakeTrayIcon::tooltip() const {
    std::scoped_lock guard{m_lock};
    return m_options.tooltip;
}

FakeTray::FakeTray(std::shared_ptr<FakeMainThread> main) : m_main(std::move(main)) {}

std::expected<std::shared_ptr<TrayIcon>, std::string> FakeTray::create(TrayIconOptions options) {
    return wait_on(*m_main, [&] { return add(std::move(options)); });
}

std::expected<std::shared_ptr<TrayIcon>, std::string> FakeTray::add(TrayIconOptions options) {
    if (auto checked = m_failures.check(FakeTrayOperation::create); !checked) {
        return std::unexpected(checked.error());
    }
    if (options.id.empty()) {
        return std::unexpected("a tray icon needs an identifier");
    }
    if (!options.menu) {
        return std::unexpected("a tray icon needs a menu");
    }
    // The fake reads no pixels; a file that is not PNG at all is refused as the real host would.
    if (options.png.size() < png_signature.size() ||
        !std::ranges::equal(png_signature, std::span(options.png).first(png_signature.size()))) {
        return std::unexpected("the tray image is not a PNG file");
    }
    std::scoped_lock guard{m_lock};
    if (m_icons.contains(options.id)) {
        return std::unexpected("a tray icon \"" + options.id + "\" exists already");
    }
    auto id = options.id;
    auto icon = std::make_shared<FakeTrayIcon>(*this, std::move(options));
    m_icons.emplace(std::move(id), icon);
    return icon;
}

std::shared_ptr<TrayIcon> FakeTray::find(std::string_view id) const { return icon(id); }

std::shared_ptr<FakeTrayIcon> FakeTray::icon(std::string_view id) const {
    std::scoped_lock guard{m_lock};
    const auto found = m_icons.find(id);
    return found == m_icons.end() ? nullptr : found->second;
}

void FakeTray::fail(FakeTrayOperation operation, std::string error) {
    m_failures.set(operation, std::move(error));
}

void FakeTray::clear_failures() { m_failures.clear(); }

} // namespace deskhost::testing
