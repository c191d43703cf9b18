#include "foundation/Published.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Sorvane::Platform;

namespace {

struct Model : ObservableObject {
    Published<int> count{this, 0};
    Published<std::string> mirror{this, ""};
    Published<std::string> text{this, "", [this](const std::string& value) { mirror.set(value); }};
};

} // namespace

TEST(Published, SubscriberGetsCurrentValueThenEveryWriteIncludingEqualOnes)
{
    Model model;
    std::vector<int> seen;
    auto token = model.count.subscribe([&](int value) { seen.push_back(value); });
    model.count.set(1);
    model.count.set(1);
    model.count.modify([](int& value) { value += 5; });
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 6}));
}

TEST(Published, WillChangeFiresBeforeTheStoreAndSubscribersAfterIt)
{
    Model model;
    std::vector<std::string> order;
    auto will = model.objectWillChange.connect([&] { order.push_back("will:" + std::to_string(model.count.get())); });
    auto did = model.count.onChange([&](int value) { order.push_back("did:" + std::to_string(value)); });
    model.count.set(7);
    EXPECT_EQ(order, (std::vector<std::string>{"will:0", "did:7"}));
}

TEST(Published, CancellableEndsTheSubscriptionWhenDestroyedOrCancelled)
{
    Model model;
    int calls = 0;
    {
        auto token = model.count.onChange([&](int) { ++calls; });
        model.count.set(1);
    }
    model.count.set(2);
    Cancellables list;
    model.count.onChange([&](int) { ++calls; }).store(list);
    model.count.set(3);
    list.clear();
    model.count.set(4);
    EXPECT_EQ(calls, 2);
}

TEST(Published, SubscriberCancelledDuringASendIsNotCalledAgain)
{
    Model model;
    std::vector<std::string> calls;
    Cancellable second;
    auto first = model.count.onChange([&](int) {
        calls.push_back("first");
        second.cancel();
    });
    second = model.count.onChange([&](int) { calls.push_back("second"); });
    model.count.set(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST(Published, DidSetKeepsASecondPropertyInStep)
{
    Model model;
    std::string mirrored;
    auto token = model.mirror.onChange([&](const std::string& value) { mirrored = value; });
    model.text.set("step");
    EXPECT_EQ(model.mirror.get(), "step");
    EXPECT_EQ(mirrored, "step");
}

TEST(Published, CancellableOutlivingItsPropertyIsHarmless)
{
    Cancellable token;
    {
        Model model;
        token = model.count.onChange([](int) {});
    }
    token.cancel();
}
