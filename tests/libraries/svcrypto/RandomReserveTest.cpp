#include "svcrypto/svcrypto_RandomReserve.h"

#include "CryptoTestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

namespace {

using CryptoTest::Bytes;

Bytes taken(svcrypto::RandomReserve& reserve, std::size_t n)
{
    Bytes out(n);
    reserve.take(out.data(), n);
    return out;
}

// Runs of every size, across many refills and one larger than any batch, are never handed out twice.
TEST(RandomReserveTest, HandsOutEachByteOnce)
{
    svcrypto::RandomReserve reserve;
    std::set<std::string> seen;
    auto fresh = [&](const Bytes& run) { return seen.insert(std::string(run.begin(), run.end())).second; };
    std::size_t total = 0;
    for (std::size_t n : {34u, 50u, 12u, 1u, 255u, 256u, 257u}) {
        for (int i = 0; i < 300; ++i) {
            const Bytes run = taken(reserve, n);
            total += n;
            if (n >= 12) {
                EXPECT_TRUE(fresh(run)) << "a run of " << n << " bytes came twice";
            }
        }
    }
    EXPECT_GT(total, 2 * svcrypto::RandomReserve::LargestBatch) << "the test spans several refills";
    EXPECT_TRUE(fresh(taken(reserve, 3 * svcrypto::RandomReserve::LargestBatch)));
}

// A forked child holds a copy of its parent's reserve; both taking next must not get the same bytes.
TEST(RandomReserveTest, AForkedChildDrawsItsOwn)
{
    svcrypto::RandomReserve reserve;
    taken(reserve, 34);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const Bytes next = taken(reserve, 34);
        _exit(write(pipeEnds[1], next.data(), next.size()) == 34 ? 0 : 1);
    }
    const Bytes parent = taken(reserve, 34);
    Bytes inChild(34);
    EXPECT_EQ(read(pipeEnds[0], inChild.data(), inChild.size()), 34);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(parent, inChild);
}

} // namespace
