#include "foundation/MainQueue.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Sorvane::Platform;
using namespace std::chrono_literals;

TEST(MainQueue, UnattachedQueueRunsNothingUntilDrainedAndKeepsOrder)
{
    MainQueue queue;
    std::vector<int> ran;
    queue.post([&] {
        ran.push_back(1);
        queue.post([&] { ran.push_back(3); });
    });
    queue.post([&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(queue.drain(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(MainQueue, PostsFromManyThreadsAllRunOnTheDrainingThreadInPerThreadOrder)
{
    MainQueue queue;
    constexpr int threads = 4, perThread = 200;
    std::vector<std::vector<int>> seen(threads);
    std::thread::id mainId = std::this_thread::get_id();
    std::atomic<bool> offMain{false};
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                queue.post([&, t, i] {
                    if (std::this_thread::get_id() != mainId)
                        offMain = true;
                    seen[t].push_back(i);
                });
            }
        });
    }
    for (auto& poster : posters)
        poster.join();
    queue.drain();
    EXPECT_FALSE(offMain);
    for (const auto& list : seen) {
        ASSERT_EQ(list.size(), static_cast<std::size_t>(perThread));
        for (int i = 0; i < perThread; ++i)
            EXPECT_EQ(list[i], i);
    }
}

TEST(MainQueue, AttachedQueueDrainsFromItsGLibContext)
{
    GMainContext* context = g_main_context_new();
    {
        MainQueue queue;
        int ran = 0;
        queue.post([&] { ++ran; });
        queue.attach(context);
        std::thread([&] { queue.post([&] { ++ran; }); }).join();
        for (int i = 0; i < 10 && ran < 2; ++i)
            g_main_context_iteration(context, FALSE);
        EXPECT_EQ(ran, 2);
        EXPECT_EQ(queue.pendingCount(), 0u);
    }
    // A wake-up left over from a destroyed queue must not touch it.
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_context_unref(context);
}

TEST(MainQueue, FailingWorkItemDoesNotStopTheOthers)
{
    MainQueue queue;
    int ran = 0;
    queue.post([] { throw std::runtime_error("boom"); });
    queue.post([&] { ++ran; });
    queue.drain();
    EXPECT_EQ(ran, 1);
}

TEST(MainQueue, DrainUntilWaitsForWorkFromOtherThreads)
{
    MainQueue queue;
    bool done = false;
    std::thread poster([&] {
        std::this_thread::sleep_for(20ms);
        queue.post([&] { done = true; });
    });
    EXPECT_TRUE(queue.drainUntil([&] { return done; }, 5s));
    poster.join();
    EXPECT_FALSE(queue.drainUntil([] { return false; }, 10ms));
}
