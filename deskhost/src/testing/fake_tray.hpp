#pragma once
// The fake's tray: icons kept in memory with their image, tooltip and menu, so a test can check
// what the program set up and make an operation fail. Creating an icon and setting its tooltip are
// carried out on the fake's main thread and waited for, as on the real host.

#include "deskhost/tray.hpp"
#include "testing/fake_failure.hpp"
#include "testing/fake_main_thread.hpp"

#include <map>
#include <mutex>
#include <optional>

namespace deskhost::testing {

enum class FakeTrayOperation { create, set_tooltip };

class FakeTray;

class FakeTrayIcon final : public TrayIcon {
  public:
    FakeTrayIcon(FakeTray &owner, TrayIconOptions options);

    [[nodiscard]] const std::string &id() const override { return m_options.id; }
    [[nodiscard]] std::expected<void, std::string> set_tooltip(std::string_view text) override;

    [[nodiscard]] std::string tooltip() const;
    [[nodiscard]] const std::vector<std::uint8_t> &png() const { return m_options.png; }
    [[nodiscard]] const std::shared_ptr<Menu> &menu() const { return m_options.menu; }

  private:
    FakeTray &m_owner;
    mutable std::mutex m_lock;
    TrayIconOptions m_options;
};

class FakeTray final : public Tray {
  public:
    explicit FakeTray(std::shared_ptr<FakeMainThread> main);

    [[nodiscard]] std::expected<std::shared_ptr<TrayIcon>, std::string>
    create(TrayIconOptions options) override;
    [[nodiscard]] std::shared_ptr<TrayIcon> find(std::string_view id) const override;

    // The icon with this identifier as the fake's own type, or null.
    [[nodiscard]] std::shared_ptr<FakeTrayIcon> icon(std::string_view id) const;

    // Makes every later call of that operation fail with `error`, until cleared.
    void fail(FakeTrayOperation operation, std::string error);
    void clear_failures();

  private:
    friend class FakeTrayIcon;

    [[nodiscard]] std::expected<std::shared_ptr<TrayIcon>, std::string>
    add(TrayIconOptions options);

    const std::shared_ptr<FakeMainThread> m_main;
    mutable std::mutex m_lock;
    std::map<std::string, std::shared_ptr<FakeTrayIcon>, std::less<>> m_icons;
    InjectedFailures<FakeTrayOperation> m_failures;
};

} // namespace deskhost::testing
