#include "service/ClientReaper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using Sorvane::Service::ClientReaper;

namespace {

struct Tracked {
    explicit Tracked(std::atomic<std::thread::id>& deletedOn) : deletedOn(deletedOn) {}
    ~Tracked() { deletedOn = std::this_thread::get_id(); }
    std::atomic<std::thread::id>& deletedOn;
};

TEST(ClientReaperTest, DeletesOnItsOwnThreadAndNotWhileSomeoneHoldsTheObject)
{
    ClientReaper reaper;
    std::atomic<std::thread::id> deletedOn{};

    // Handed over whole, as the owner hands its clients over: a copy kept a moment longer would make this thread
    // the last holder whenever the reaper ran first.
    reaper.dispose(std::make_shared<Tracked>(deletedOn));
    reaper.drain();
    EXPECT_NE(deletedOn.load(), std::thread::id{});
    EXPECT_NE(deletedOn.load(), std::this_thread::get_id());

    deletedOn = std::thread::id{};
    auto held = std::make_shared<Tracked>(deletedOn);
    reaper.dispose(held);
    reaper.drain();
    EXPECT_EQ(deletedOn.load(), std::thread::id{}) << "still in use by its holder";
    held.reset();
    EXPECT_EQ(deletedOn.load(), std::this_thread::get_id());
}

TEST(ClientReaperTest, DestructionDropsWhatIsStillQueued)
{
    std::atomic<std::thread::id> deletedOn{};
    {
        ClientReaper reaper;
        reaper.dispose(std::make_shared<Tracked>(deletedOn));
        reaper.dispose(nullptr);
    }
    EXPECT_NE(deletedOn.load(), std::thread::id{});
}

} // namespace
