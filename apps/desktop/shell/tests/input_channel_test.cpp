// The bounded queue between the tap callback and the worker threads.
#include "input/channel.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace tovikin::input {
namespace {

using namespace std::chrono_literals;

TEST(Channel, KeepsOrderAndDropsWhatFindsItFull) {
    auto [sender, receiver] = bounded_channel<int>(2);
    EXPECT_TRUE(sender.try_send(1));
    EXPECT_TRUE(sender.try_send(2));
    EXPECT_FALSE(sender.try_send(3));
    EXPECT_EQ(receiver.receive(), 1);
    EXPECT_TRUE(sender.try_send(4));
    EXPECT_EQ(receiver.receive_for(0ns), 2);
    EXPECT_EQ(receiver.receive(), 4);
    EXPECT_EQ(receiver.receive_for(1ms), std::unexpected(ReceiveError::timeout));
}

TEST(Channel, ClosesWhenTheLastSenderGoesAndHandsOutWhatIsLeft) {
    auto [sender, receiver] = bounded_channel<int>(4);
    std::optional<Sender<int>> copy(sender);
    EXPECT_TRUE(copy->try_send(7));
    { const auto gone = std::move(sender); }
    EXPECT_EQ(receiver.receive(), 7) << "a copy keeps the queue open";
    EXPECT_EQ(receiver.receive_for(0ns), std::unexpected(ReceiveError::timeout));

    EXPECT_TRUE(copy->try_send(8));
    copy.reset();
    EXPECT_EQ(receiver.receive(), 8);
    EXPECT_EQ(receiver.receive(), std::nullopt);
    EXPECT_EQ(receiver.receive_for(1h), std::unexpected(ReceiveError::closed));
}

TEST(Channel, AWaitingReceiverWakesWhenTheQueueCloses) {
    auto [sender, receiver] = bounded_channel<int>(1);
    std::optional<Sender<int>> last(std::move(sender));
    std::thread closer([&] { last.reset(); });
    EXPECT_EQ(receiver.receive(), std::nullopt);
    closer.join();
}

TEST(Channel, SendingFailsOnceTheReceiverIsGone) {
    auto [sender, receiver] = bounded_channel<int>(1);
    { const auto gone = std::move(receiver); }
    EXPECT_FALSE(sender.try_send(1));
}

} // namespace
} // namespace tovikin::input
