#include "svcrypto/svcrypto_TimeDriver.h"

#include <gtest/gtest.h>

#include <ctime>
#include <thread>
#include <vector>

namespace {

TEST(TimeDriverTest, OneInstanceForEveryThreadAndUtcSeconds)
{
    std::vector<svcrypto::TimeDriver*> seen(8);
    std::vector<std::thread> threads;
    for (auto& slot : seen)
        threads.emplace_back([&slot] { slot = &svcrypto::TimeDriver::instance(); });
    for (auto& t : threads)
        t.join();
    for (auto* p : seen)
        EXPECT_EQ(p, &svcrypto::TimeDriver::instance());

    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    const std::int64_t now = svcrypto::TimeDriver::instance().now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, before + 2);
}

} // namespace
