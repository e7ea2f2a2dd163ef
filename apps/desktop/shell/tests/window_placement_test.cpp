#include "window/placement.hpp"

#include "shell_test_support.hpp"

#include <deskhost/app.hpp>
#include <gtest/gtest.h>
#include <testing/fake_backend.hpp>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tovikin::window {
namespace {

namespace fs = std::filesystem;
using deskhost::Monitor;
using deskhost::PhysicalPosition;
using deskhost::testing::FakeBackend;
using deskhost::testing::FakeBackendOperation;
using deskhost::testing::FakeWindow;
using deskhost::testing::FakeWindowOperation;
using test_support::contents;

constexpr const char *identifier = "com.example.pet";

Monitor monitor(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height) {
    return Monitor{.name = "m", .position = {x, y}, .size = {width, height}};
}

const Monitor main_monitor = monitor(0, 0, 1920, 1080);

// An application on the fake platform whose configuration declares the hidden pet window and
// whose setup hook runs `window::setup`, keeping its result.
class PlacementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_home = fs::temp_directory_path() /
                 ("tovikin-window-" + std::to_string(std::random_device{}()));
    }
    void TearDown() override { fs::remove_all(m_home); }

    // The data home does not exist until a test or the setup makes it: setup creates the
    // folder with its parents.
    [[nodiscard]] fs::path folder() const { return m_home / "share" / identifier; }
    [[nodiscard]] fs::path file() const { return folder() / position_file_name; }

    void put(const std::string &bytes) const {
        fs::create_directories(folder());
        std::ofstream(file(), std::ios::binary) << bytes;
    }

    // Starts a fresh application. `before` runs in the setup hook just before the placement, when
    // the pet window exists.
    std::expected<void, std::string> start(std::vector<Monitor> monitors = {main_monitor},
                                           const std::function<void()> &before = {},
                                           bool with_pet = true) {
        m_application.reset();
        backend = std::make_shared<FakeBackend>();
        backend->set_monitors(std::move(monitors));
        backend->set_data_home(m_home / "share");
        auto context = test_support::fake_app_context(identifier, with_pet);
        std::expected<void, std::string> result = std::unexpected(std::string("setup never ran"));
        auto built = deskhost::Builder{}
                         .setup([&](const deskhost::App &app) -> std::expected<void, std::string> {
                             if (before) {
                                 before();
                             }
                             result = setup(app);
                             return {};
                         })
                         .build(std::move(context), backend);
        if (!built) {
            ADD_FAILURE() << built.error();
            return std::unexpected(built.error());
        }
        m_application.emplace(std::move(*built));
        EXPECT_EQ(m_application->run(), 0);
        return result;
    }

    [[nodiscard]] std::shared_ptr<FakeWindow> pet() const { return backend->window("pet"); }

    std::shared_ptr<FakeBackend> backend;

  private:
    fs::path m_home;
    std::optional<deskhost::Application> m_application;
};

TEST_F(PlacementTest, UsesTheSavedPositionOnlyWhereAMonitorTakesIt) {
    const std::int32_t top = std::numeric_limits<std::int32_t>::max();
    const Monitor left_monitor = monitor(-1440, 0, 1440, 900);
    struct Case {
        std::optional<std::string> file;
        std::vector<Monitor> monitors;
        // Where the window goes; nothing when it is centred.
        std::optional<PhysicalPosition> placed;
    };
    const Case cases[] = {
        {std::nullopt, {main_monitor}, std::nullopt},
        {R"({"x":100,"y":80})", {main_monitor}, PhysicalPosition{100, 80}},
        {"[300,200]\n", {main_monitor}, PhysicalPosition{300, 200}},
        {R"({"x":1872,"y":500})", {main_monitor}, PhysicalPosition{1872, 500}},
        {R"({"x":1873,"y":500})", {main_monitor}, std::nullopt},
        {R"({"x":-192,"y":500})", {main_monitor}, PhysicalPosition{-192, 500}},
        {R"({"x":-193,"y":500})", {main_monitor}, std::nullopt},
        {R"({"x":900,"y":1032})", {main_monitor}, PhysicalPosition{900, 1032}},
        {R"({"x":900,"y":1033})", {main_monitor}, std::nullopt},
        {R"({"x":900,"y":-193})", {main_monitor}, std::nullopt},
        {R"({"x":-1200,"y":200})", {main_monitor, left_monitor}, PhysicalPosition{-1200, 200}},
        {R"({"x":-1200,"y":200})", {main_monitor}, std::nullopt},
        {R"({"x":100,"y":80})", {}, std::nullopt},
        {"[2147483647,0]", {main_monitor}, std::nullopt},
        // The probe's far edge lies past the 32-bit range and still overlaps a monitor there.
        {"[2147483647,0]",
         {main_monitor, monitor(top - 100, 0, 4000, 1080)},
         PhysicalPosition{top, 0}},
        {"[-2147483648,-2147483648]", {main_monitor}, std::nullopt},
        {"[300]", {main_monitor}, std::nullopt},
        {"{\"x\":100,\"y\":80}\nx", {main_monitor}, std::nullopt},
        {R"({"x":100,"y":80})" + std::string(max_position_file_size, ' '),
         {main_monitor},
         std::nullopt},
    };
    for (const auto &test : cases) {
        const std::string name = test.file.value_or("<no file>").substr(0, 40);
        fs::remove_all(folder());
        if (test.file) {
            put(*test.file);
        }
        ASSERT_TRUE(start(test.monitors)) << name;
        EXPECT_TRUE(pet()->visible()) << name;
        if (test.placed) {
            EXPECT_EQ(pet()->position(), *test.placed) << name;
            EXPECT_EQ(pet()->center_count(), 0) << name;
        } else {
            EXPECT_EQ(pet()->center_count(), 1) << name;
        }
        EXPECT_EQ(contents(file()), test.file.value_or("")) << "reading leaves the file alone";
    }
}

TEST_F(PlacementTest, StartUpFailuresAreReturnedBeforeTheWindowShows) {
    struct Case {
        const char *name;
        std::function<void()> arrange;
        std::string error;
        bool with_pet = true;
    };
    const Case cases[] = {
        {"no pet window", {}, "pet window missing", false},
        {"no data folder",
         [this] { backend->fail(FakeBackendOperation::app_local_data_dir, "no home"); }, "no home"},
        {"data folder blocked by a file",
         [this] {
             fs::create_directories(folder().parent_path());
             std::ofstream(folder()) << "in the way";
         },
         std::make_error_code(std::errc::not_a_directory).message()},
        {"no monitors", [this] { backend->fail(FakeBackendOperation::monitors, "no screen"); },
         "no screen"},
        {"showing fails", [this] { pet()->fail(FakeWindowOperation::show, "cannot show"); },
         "cannot show"},
    };
    for (const auto &test : cases) {
        fs::remove_all(folder().parent_path());
        const auto result = start(
            {main_monitor},
            [&] {
                if (test.arrange) {
                    test.arrange();
                }
            },
            test.with_pet);
        ASSERT_FALSE(result) << test.name;
        EXPECT_EQ(result.error(), test.error) << test.name;
        if (pet() != nullptr) {
            EXPECT_FALSE(pet()->visible()) << test.name;
        }
    }
}

TEST_F(PlacementTest, AFailedPlacementIsReportedAndStartUpGoesOn) {
    struct Case {
        std::optional<std::string> file;
        FakeWindowOperation failing;
        std::string report;
    };
    const Case cases[] = {
        {R"({"x":100,"y":80})", FakeWindowOperation::set_position, "无法恢复桌宠位置：refused\n"},
        {std::nullopt, FakeWindowOperation::center, "无法居中桌宠：refused\n"},
    };
    for (const auto &test : cases) {
        fs::remove_all(folder());
        if (test.file) {
            put(*test.file);
        }
        ::testing::internal::CaptureStderr();
        const auto result = start({main_monitor}, [&] { pet()->fail(test.failing, "refused"); });
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), test.report);
        ASSERT_TRUE(result) << result.error();
        EXPECT_TRUE(pet()->visible());
        EXPECT_EQ(pet()->center_count(), 0) << "a failed placement is not followed by centring";
    }
}

TEST_F(PlacementTest, EveryMoveIsSavedAndTheNextStartComesBackThere) {
    ASSERT_TRUE(start());
    EXPECT_TRUE(fs::is_directory(folder())) << "created with its parents";
    EXPECT_FALSE(fs::exists(file()));

    pet()->fire_moved({-12, 30});
    EXPECT_EQ(contents(file()), R"({"x":-12,"y":30})");
    EXPECT_FALSE(fs::exists(folder() / "window-position.tmp"));
    pet()->fire_moved({640, 480});
    pet()->fire_moved({640, 480});
    EXPECT_EQ(contents(file()), R"({"x":640,"y":480})");
    pet()->fire_closed();
    EXPECT_EQ(contents(file()), R"({"x":640,"y":480})") << "only moves are saved";

    ASSERT_TRUE(start());
    EXPECT_EQ(pet()->position(), (PhysicalPosition{640, 480}));
    EXPECT_EQ(pet()->center_count(), 0);
}

TEST_F(PlacementTest, AFailedSaveIsReportedAndTheNextMoveTriesAgain) {
    ASSERT_TRUE(start());
    pet()->fire_moved({1, 2});
    // A folder in the temporary sibling's place makes the write fail.
    const auto temporary = folder() / "window-position.tmp";
    fs::create_directory(temporary);
    ::testing::internal::CaptureStderr();
    pet()->fire_moved({3, 4});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "无法保存桌宠位置：" + std::make_error_code(std::errc::is_a_directory).message() +
                  "\n");
    EXPECT_EQ(contents(file()), R"({"x":1,"y":2})");

    fs::remove(temporary);
    pet()->fire_moved({5, 6});
    EXPECT_EQ(contents(file()), R"({"x":5,"y":6})");
}

TEST(PlacementSaveTest, WritesTheCompactFormThroughTheTemporarySibling) {
    const auto folder =
        fs::temp_directory_path() / ("tovikin-save-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    const auto path = folder / position_file_name;
    std::ofstream(path) << "an older and much longer content";
    ASSERT_TRUE(save(path, std::numeric_limits<std::int32_t>::min(), 0));
    EXPECT_EQ(contents(path), R"({"x":-2147483648,"y":0})");
    EXPECT_FALSE(fs::exists(folder / "window-position.tmp"));
    const auto missing = save(folder / "absent" / position_file_name, 1, 1);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(),
              std::make_error_code(std::errc::no_such_file_or_directory).message());
    fs::remove_all(folder);
}

} // namespace
} // namespace tovikin::window
