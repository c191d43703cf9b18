#include "foundation/ServiceThreads.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <mutex>
#include <thread>
#include <vector>

using namespace Sorvane::Platform;
using namespace std::chrono_literals;

TEST(ServiceThreads, SerialItemsRunInSubmissionOrderOnOneThread)
{
    std::mutex mutex;
    std::vector<std::string> labels;
    std::vector<std::thread::id> ids;
    {
        ServiceThreads threads;
        for (int i = 0; i < 20; ++i) {
            threads.runSerial("item " + std::to_string(i), [&, i] {
                // Early items take longer: a later one must still wait its turn.
                std::this_thread::sleep_for(std::chrono::microseconds(20 - i));
                std::lock_guard lock(mutex);
                labels.push_back(ServiceThreads::currentLabel());
                ids.push_back(std::this_thread::get_id());
            });
        }
        ASSERT_TRUE(threads.waitUntilIdle(5s));
    }
    ASSERT_EQ(labels.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(labels[i], "item " + std::to_string(i));
    for (const auto& id : ids)
        EXPECT_EQ(id, ids.front());
    EXPECT_NE(ids.front(), std::this_thread::get_id());
}

TEST(ServiceThreads, ItemKnowsItsFullLabelAndTheSystemNameHoldsItsFirst15Bytes)
{
    std::string label, systemName;
    {
        ServiceThreads threads;
        threads.run("SorvaneServiceThread for check update 1234", [&] {
            label = ServiceThreads::currentLabel();
            char name[32] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            systemName = name;
        });
        ASSERT_TRUE(threads.waitUntilIdle(5s));
    }
    EXPECT_EQ(label, "SorvaneServiceThread for check update 1234");
    EXPECT_EQ(systemName, "SorvaneServiceT");
    EXPECT_EQ(ServiceThreads::currentLabel(), "");
}

TEST(ServiceThreads, FailingItemDoesNotStopTheWorker)
{
    int ran = 0;
    ServiceThreads threads;
    threads.runSerial("fails", [] { throw std::runtime_error("boom"); });
    threads.runSerial("runs", [&] { ++ran; });
    ASSERT_TRUE(threads.waitUntilIdle(5s));
    EXPECT_EQ(ran, 1);
}

TEST(ServiceThreads, DestructorWaitsForQueuedSerialWork)
{
    std::atomic<int> ran{0};
    {
        ServiceThreads threads;
        threads.runSerial("slow", [&] {
            std::this_thread::sleep_for(30ms);
            ++ran;
        });
        threads.runSerial("queued", [&] { ++ran; });
        threads.run("own thread", [&] { ++ran; });
    }
    EXPECT_EQ(ran, 3);
}
