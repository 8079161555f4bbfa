// The main-thread queue of the local clients: what is due runs at the start of a later frame, in
// the order it was posted, and work posted while the queue runs waits behind what was waiting.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/core/scene.h"
#include "platform/localclient/main_thread_queue.h"

namespace {

TEST(MainThreadQueueTest, DueWorkRunsInPostedOrderAndWorkPostedWhileRunningWaitsItsTurn) {
    engine::Scene scene;
    const engine::Scene::CurrentScope current(scene);  // posts are stamped with its frame, 0
    localclient::MainThreadQueue queue;
    std::string ran;
    constexpr double kFrame = 0.016;
    queue.Post([&] { ran += 'a'; }, 0.04);
    queue.Post([&] {
        ran += 'b';
        queue.Post([&] { ran += 'd'; });
    });
    queue.Post([&] { ran += 'c'; });

    queue.RunFrame(0, kFrame);
    EXPECT_EQ(ran, "") << "nothing runs in the frame it was posted in";
    queue.RunFrame(1, kFrame);
    EXPECT_EQ(ran, "bc") << "a's delay has not passed";
    queue.RunFrame(2, kFrame);
    EXPECT_EQ(ran, "bcad") << "a waited before d was posted";
    EXPECT_TRUE(queue.empty());

    // The lists are reused from frame to frame; entries that wait keep their order.
    for (int i = 0; i < 3; ++i) queue.Post([&, i] { ran += static_cast<char>('0' + i); }, 0.1 * (3 - i));
    for (int frame = 3; frame < 30; ++frame) queue.RunFrame(frame, kFrame);
    EXPECT_EQ(ran, "bcad210");
    EXPECT_TRUE(queue.empty());
}

}  // namespace
