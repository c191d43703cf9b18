#include "base/TypedNotificationCenter.h"

#include <Poco/NObserver.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Sorvane::Notification::TypedNotificationCenter;

struct Base : Poco::Notification {};
struct Volume : Base {};
struct Mute : Base {};
struct Other : Poco::Notification {};

// An observer of class N that writes its name into the shared trace and runs an optional action.
template <class N>
struct Watcher {
    Watcher(std::string name, std::vector<std::string>& trace) : name(std::move(name)), trace(trace) {}
    void on(const Poco::AutoPtr<N>&)
    {
        trace.push_back(name);
        if (action)
            action();
    }
    Poco::NObserver<Watcher, N> observer() { return Poco::NObserver<Watcher, N>(*this, &Watcher::on); }

    std::string name;
    std::vector<std::string>& trace;
    std::function<void()> action;
};

template <class N>
std::vector<std::string> post(TypedNotificationCenter& centre, std::vector<std::string>& trace)
{
    trace.clear();
    centre.postNotification(new N);
    return trace;
}

using Trace = std::vector<std::string>;

// Each post reaches the observers that accept its class, base-class observers included, in the order they were
// added, across several posts of several classes (so that the kept lists are used, not only made).
TEST(TypedNotificationCenter, EachClassReachesItsObserversInOrder)
{
    TypedNotificationCenter centre;
    Trace trace;
    Watcher<Volume> v1("v1", trace), v2("v2", trace);
    Watcher<Base> any("base", trace);
    Watcher<Mute> m("mute", trace);
    Watcher<Other> o("other", trace);
    centre.addObserver(v1.observer());
    centre.addObserver(any.observer());
    centre.addObserver(m.observer());
    centre.addObserver(o.observer());
    centre.addObserver(v2.observer());
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(post<Volume>(centre, trace), (Trace{"v1", "base", "v2"}));
        EXPECT_EQ(post<Mute>(centre, trace), (Trace{"base", "mute"}));
        EXPECT_EQ(post<Other>(centre, trace), (Trace{"other"}));
        EXPECT_EQ(post<Base>(centre, trace), (Trace{"base"}));
    }
    EXPECT_EQ(centre.countObservers(), 5u);

    // Comings and goings after a class was posted change who gets it next time.
    Watcher<Volume> v3("v3", trace);
    centre.addObserver(v3.observer());
    centre.removeObserver(v1.observer());
    EXPECT_EQ(post<Volume>(centre, trace), (Trace{"base", "v2", "v3"}));
    centre.removeObserver(any.observer());
    centre.removeObserver(any.observer()); // not there any more: nothing happens
    EXPECT_EQ(post<Mute>(centre, trace), (Trace{"mute"}));
}

// An observer may remove a later one (which is then not called), add one (which gets the next post only) and post
// again (delivered at once, inside the first delivery).
TEST(TypedNotificationCenter, ObserversMayChangeTheCentreWhileAPostRuns)
{
    TypedNotificationCenter centre;
    Trace trace;
    Watcher<Volume> first("first", trace), second("second", trace), added("added", trace);
    Watcher<Mute> mute("mute", trace);
    centre.addObserver(first.observer());
    centre.addObserver(second.observer());
    centre.addObserver(mute.observer());
    first.action = [&] {
        centre.removeObserver(second.observer());
        centre.addObserver(added.observer());
        centre.postNotification(new Mute);
        first.action = nullptr;
    };
    EXPECT_EQ(post<Volume>(centre, trace), (Trace{"first", "mute"}));
    EXPECT_EQ(post<Volume>(centre, trace), (Trace{"first", "added"}));
}

// An observer's exception ends the delivery and leaves through the post; the centre goes on serving.
TEST(TypedNotificationCenter, AnObserversExceptionEndsThatPost)
{
    TypedNotificationCenter centre;
    Trace trace;
    Watcher<Volume> thrower("thrower", trace), after("after", trace);
    thrower.action = [] { throw std::runtime_error("observer failed"); };
    centre.addObserver(thrower.observer());
    centre.addObserver(after.observer());
    EXPECT_THROW(centre.postNotification(new Volume), std::runtime_error);
    EXPECT_EQ(trace, (Trace{"thrower"}));
    thrower.action = nullptr;
    EXPECT_EQ(post<Volume>(centre, trace), (Trace{"thrower", "after"}));
    EXPECT_NO_THROW(centre.postNotification(Poco::Notification::Ptr()));
}

} // namespace
