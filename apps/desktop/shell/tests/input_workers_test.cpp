// The bodies of the three worker threads, each run on a thread of the test's, and the pointer
// arithmetic of the mouse-motion thread.
#include "input/workers.hpp"
#include "input_test_app.hpp"
#include "platform/macos/standin/standin.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <array>
#include <cmath>
#include <condition_variable>
#include <future>
#include <limits>
#include <thread>

namespace tovikin::input {
namespace {

using input_model::Action;
using input_model::Side;
using testing::eventually;
using testing::InputApp;
using testing::snapshot;
namespace standin = quorvel::platform::macos::standin;

TEST(MousePixels, TruncateTowardZeroAndSaturate) {
    using limits = std::numeric_limits<std::int64_t>;
    const struct {
        double value;
        std::int64_t pixels;
    } cases[] = {
        {12.9, 12},
        {-12.9, -12},
        {-0.5, 0},
        {std::nan(""), 0},
        {1e30, limits::max()},
        {std::numeric_limits<double>::infinity(), limits::max()},
        {-1e30, limits::min()},
        {-std::numeric_limits<double>::infinity(), limits::min()},
        {-9223372036854775808.0, limits::min()},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(whole_pixels(test.value), test.pixels) << test.value;
    }
}

TEST(MouseMotion, CountsAMoveOfMoreThanTwoPixelsAcrossBothAxes) {
    const double huge = 1e300;
    const struct {
        const char *name;
        deskhost::PhysicalPoint from;
        deskhost::PhysicalPoint to;
        bool moved;
    } cases[] = {
        {"still", {10, 10}, {10, 10}, false},
        {"two pixels on one axis", {10, 10}, {12, 10}, false},
        {"one on each axis", {10, 10}, {9, 11}, false},
        {"two on one axis and one on the other", {10, 10}, {12, 11}, true},
        {"three on one axis", {10, 10}, {10, 7}, true},
        {"fractions are cut first", {10.9, 10}, {12.9, 10}, false},
        {"from one end of the range to the other", {-huge, -huge}, {huge, huge}, true},
    };
    for (const auto &test : cases) {
        MotionTracker tracker;
        EXPECT_FALSE(tracker.moved_to(test.from)) << test.name << ": the first sample only records";
        EXPECT_EQ(tracker.moved_to(test.to), test.moved) << test.name;
    }
}

// Hands the mouse-motion thread one sample at a time: each `sample` lets one pause end and waits
// until the thread is back in the next pause, that sample done.
class SampleGate {
  public:
    [[nodiscard]] SamplePause pause() {
        return [this] {
            std::unique_lock lock(m_mutex);
            ++m_waiting;
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return m_allowed > 0; });
            --m_allowed;
        };
    }

    void sample() {
        std::unique_lock lock(m_mutex);
        const int next = m_waiting + 1;
        ++m_allowed;
        m_changed.notify_all();
        ASSERT_TRUE(
            m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_waiting >= next; }));
    }

    // Lets the thread go on without waiting for it to come back.
    void release() {
        const std::scoped_lock lock(m_mutex);
        ++m_allowed;
        m_changed.notify_all();
    }

    void wait_for_first_pause() {
        std::unique_lock lock(m_mutex);
        ASSERT_TRUE(
            m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_waiting >= 1; }));
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_waiting = 0;
    int m_allowed = 0;
};

TEST(MouseMotionLoop, ReportsMovesOnlyWhileTheMouseIsShown) {
    InputApp fake;
    auto running = std::make_shared<std::atomic<bool>>(true);
    SampleGate gate;
    std::thread loop([&, pause = gate.pause()] {
        mouse_motion_loop(fake.app(), running, fake.controller().current, pause);
    });
    gate.wait_for_first_pause();
    const auto moves = [&] { return fake.payloads("mouse:moving").size(); };
    const auto at = [&](double x, double y) {
        fake.backend->set_cursor_position({x, y});
        gate.sample();
    };

    at(100, 100);
    EXPECT_EQ(moves(), 0U) << "the first sample only records";
    at(102, 100);
    EXPECT_EQ(moves(), 0U);
    at(104, 101);
    EXPECT_EQ(moves(), 1U);
    EXPECT_EQ(fake.payloads("mouse:moving").back(), nullptr);

    // A failed reading keeps the last position.
    fake.backend->fail(deskhost::testing::FakeBackendOperation::cursor_position, "no pointer");
    gate.sample();
    fake.backend->clear_failures();
    at(110, 101);
    EXPECT_EQ(moves(), 2U);

    // Privacy mode changes nothing here; hiding the mouse forgets the position.
    fake.set_preferences([](settings::Preferences &p) { p.privacy_mode = true; });
    at(200, 200);
    EXPECT_EQ(moves(), 3U);
    fake.set_preferences([](settings::Preferences &p) { p.show_mouse = false; });
    at(300, 300);
    fake.set_preferences([](settings::Preferences &p) { p.show_mouse = true; });
    at(400, 400);
    EXPECT_EQ(moves(), 3U) << "the first sample after showing the mouse only records";
    at(410, 400);
    EXPECT_EQ(moves(), 4U);

    // An unusable record skips samples.
    testing::poison(*fake.controller().current);
    at(500, 500);
    EXPECT_EQ(moves(), 4U);

    running->store(false);
    gate.release();
    loop.join();
    EXPECT_EQ(fake.event_names(), std::vector<std::string>(4, "mouse:moving"));
}

TEST(SideEventsLoop, SendsOneTapEventPerRequestUntilTheQueueCloses) {
    InputApp fake;
    auto [sender, receiver] = bounded_channel<Action>(action_queue_size);
    for (const auto side : {Side::Left, Side::Right, Side::Left}) {
        ASSERT_TRUE(sender.try_send(Action{side}));
    }
    std::thread loop([&, receiver = std::move(receiver)]() mutable {
        side_events_loop(std::move(receiver), fake.app());
    });
    { const auto closes = std::move(sender); }
    loop.join();
    EXPECT_EQ(fake.event_names(), (std::vector<std::string>{"tap:left", "tap:right", "tap:left"}));
    EXPECT_EQ(fake.payloads("tap:left"), (std::vector<nlohmann::json>{"Left", "Left"}));
    EXPECT_EQ(fake.payloads("tap:right"), std::vector<nlohmann::json>{"Right"});
}

// The props-state thread on a thread of the test's, woken through its queue.
class PropsStateLoop : public ::testing::Test {
  protected:
    void SetUp() override {
        standin::reset();
        auto [sender, receiver] = bounded_channel<Wake>(wake_queue_size);
        wake.emplace(std::move(sender));
        loop = std::thread([this, receiver = std::move(receiver)]() mutable {
            props_state_loop(std::move(receiver), running, fake.controller().current, fake.app());
        });
    }
    void TearDown() override {
        running->store(false);
        wake.reset();
        if (loop.joinable()) {
            loop.join();
        }
        standin::reset();
    }

    [[nodiscard]] std::vector<nlohmann::json> snapshots() const {
        return fake.payloads("props:state");
    }
    void set_secure_flag(bool secure) const {
        auto held = fake.controller().current->lock();
        (*held)->secure = secure;
    }
    // Returns once a whole cycle has run after the call. The queue holds one signal, so a signal
    // accepted shows the one before it was taken: the third shows that the cycle which took the
    // first has ended.
    void one_full_cycle() {
        for (int signal = 0; signal < 3; ++signal) {
            ASSERT_TRUE(eventually([&] { return wake->try_send(Wake{}); }));
        }
    }
    [[nodiscard]] bool secure_flag() const { return (*fake.controller().current->lock())->secure; }

    InputApp fake;
    std::shared_ptr<std::atomic<bool>> running = std::make_shared<std::atomic<bool>>(true);
    std::optional<Sender<Wake>> wake;
    std::thread loop;
};

TEST_F(PropsStateLoop, SendsTheFirstSnapshotAndOneAfterEveryChangeOfPreferences) {
    ASSERT_TRUE(eventually([&] { return snapshots().size() == 1; }));
    // In privacy mode there is no snapshot; whether a cycle falls between the two changes or
    // not, one snapshot follows them.
    fake.set_preferences([](settings::Preferences &p) { p.privacy_mode = true; });
    fake.set_preferences([](settings::Preferences &p) { p.privacy_mode = false; });
    (void)wake->try_send(Wake{});
    ASSERT_TRUE(eventually([&] { return snapshots().size() == 2; }));
    one_full_cycle();
    EXPECT_EQ(snapshots(), (std::vector<nlohmann::json>{snapshot({}), snapshot({})}));
    EXPECT_EQ(fake.event_names(), (std::vector<std::string>(2, "props:state")));
}

TEST_F(PropsStateLoop, FollowsSecureEntryWhileKeysAreHighlighted) {
    ASSERT_TRUE(eventually([&] { return snapshots().size() == 1; }));
    {
        auto held = fake.controller().current->lock();
        auto preferences = (*held)->preferences;
        preferences.highlight_consent = true;
        (*held)->apply_settings(preferences);
        (*held)->keys.insert(input_model::KeyId::all()[0]);
        standin::set_secure_input(true);
    }
    ASSERT_TRUE(eventually([&] { return snapshots().back() == snapshot({}, {}, true); }));
    EXPECT_TRUE((*fake.controller().current->lock())->keys.empty()) << "held keys are forgotten";

    standin::set_secure_input(false);
    ASSERT_TRUE(eventually([&] { return snapshots().back() == snapshot({}); }));
    EXPECT_FALSE(secure_flag());
}

TEST_F(PropsStateLoop, WithoutHighlightingOnlyClearsAFlagThatSecureEntryNoLongerHolds) {
    ASSERT_TRUE(eventually([&] { return snapshots().size() == 1; }));
    // Secure entry starts while keys are not highlighted: the flag waits for the next event.
    standin::set_secure_input(true);
    one_full_cycle();
    EXPECT_FALSE(secure_flag());
    // The callback found it on; the thread keeps it while the system says so.
    set_secure_flag(true);
    one_full_cycle();
    EXPECT_TRUE(secure_flag());
    EXPECT_EQ(snapshots().size(), 1U);

    // Secure entry ends with no event to follow: the flag clears and the pet is told.
    standin::set_secure_input(false);
    ASSERT_TRUE(eventually([&] { return snapshots().size() == 2; }));
    EXPECT_EQ(snapshots().back(), snapshot({}));
    EXPECT_FALSE(secure_flag());
}

TEST_F(PropsStateLoop, EndsWhenTheRecordIsUnusable) {
    ASSERT_TRUE(eventually([&] { return snapshots().size() == 1; }));
    testing::poison(*fake.controller().current);
    loop.join();
    EXPECT_TRUE(running->load());
}

TEST(NamedThreads, CarryTheirNamesCutToWhatLinuxKeeps) {
    const struct {
        const char *name;
        const char *kept;
    } cases[] = {
        {side_events_thread, "pet-side-events"},
        {mouse_motion_thread, "pet-mouse-motio"},
        {props_state_thread, "pet-props-state"},
    };
    for (const auto &test : cases) {
        std::promise<std::string> seen;
        ASSERT_TRUE(start_detached_thread(test.name, [&seen] {
            std::array<char, 16> name{};
            pthread_getname_np(pthread_self(), name.data(), name.size());
            seen.set_value(name.data());
        }));
        EXPECT_EQ(seen.get_future().get(), test.kept);
    }
}

} // namespace
} // namespace tovikin::input
