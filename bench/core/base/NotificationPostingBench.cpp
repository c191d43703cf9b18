// The notification fan-out that every message of the core goes through: a post among thirty observers of thirty
// classes, as the service facade keeps them, of which one takes it; and among thirty observers that all take it.
// Each through the shared centre ("ours", which finds the observers of a class once) and through Poco's centre
// with the same observers ("poco", which asks each of them at every post).
#include "base/Logger.h"
#include "base/NotificationPosting.h"
#include "monitoring/MonitoringChangeNotifications.h"

#include "RatioReporter.h"

#include <Poco/NObserver.h>
#include <Poco/NotificationCenter.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Sorvane::Notification;

namespace {

// Target of the observers in both centres. The handler is a template so that one object can take
// notifications of different classes and add them to a single count.
struct Counter {
    template <class N>
    void on(const Poco::AutoPtr<N>&)
    {
        // A post adds 1 with the mixed observers and 30 with the identical ones: 1,000 posts give
        // 1,000 or 30,000.
        ++count;
    }
    long count = 0;
};

using Observers = std::vector<std::unique_ptr<Poco::AbstractObserver>>;

// Makes one observer for each class in the list, in the order given, by folding over the comma
// operator. The observers refer to the counter, which must outlive them.
template <class... N>
Observers observersOf(Counter& counter)
{
    Observers observers;
    (observers.push_back(std::make_unique<Poco::NObserver<Counter, N>>(counter, &Counter::template on<N>)), ...);
    return observers;
}

// Thirty classes, the posted one (mute) among them.
Observers mixed(Counter& counter)
{
    // The mute class stands last, so a centre that asks its observers in order passes twenty-nine
    // others before the taker.
    return observersOf<MonitoringVolumeChangeNotification, MonitoringDimChangeNotification,
                       MonitoringBypassChangeNotification, MonitoringTalkbackChangeNotification,
                       MonitoringTalkback2ChangeNotification, MonitoringAudioStatusChangeNotification,
                       MonitoringVolumeRecallReferenceChangeNotification, MonitoringProfilesChangeNotification,
                       MonitoringPresetsChangeNotification, MonitoringCurrentProfileChangeNotification,
                       MonitoringCurrentPresetChangeNotification, MonitoringVolumeDisplayMaxChangeNotification,
                       MonitoringCodecLabelChangeNotification, MonitoringUpmixerLabelChangeNotification,
                       MonitoringListeningFormatChangeNotification, MonitoringSelectedMainDestinationChangeNotification,
                       MonitoringSetupSpeakerSetChangeNotification, MonitoringIMAXEngagedChangeNotification,
                       MonitoringDRCEnableChangeNotification, MonitoringDownmixCurrentChangeNotification,
                       MonitoringDownmixAvailableChangeNotification, MonitoringListenbackChangeNotification,
                       MonitoringSpeakerFunctionChangeNotification, MonitoringSelectedMainSourceChangeNotification,
                       MonitoringSetupSourcesChangeNotification, MonitoringSetupOutputsChangeNotification,
                       MonitoringPhoneVolumeChangeNotification, MonitoringPhoneMuteChangeNotification,
                       MonitoringDimLevelChangeNotification, MonitoringMuteChangeNotification>(counter);
}

// Thirty separate but equal observers, with the same target and the same handler, so that a post
// calls the handler thirty times.
Observers same(Counter& counter)
{
    Observers observers;
    for (int i = 0; i < 30; ++i)
        observers.push_back(std::make_unique<Poco::NObserver<Counter, MonitoringMuteChangeNotification>>(
            counter, &Counter::template on<MonitoringMuteChangeNotification>));
    return observers;
}

// Times posts through the shared centre. The set of observers comes from the function passed in,
// so this body serves both scenarios; adding and removing them stays outside the timed loop.
void postOurs(benchmark::State& state, Observers (*make)(Counter&))
{
    // Leaves only errors and warnings in the log mask, to keep lesser log messages out of the
    // timing.
    Sorvane::setLogMaskForTesting(Sorvane::LogError | Sorvane::LogWarning);
    Counter counter;
    const Observers observers = make(counter);
    for (const auto& observer : observers)
        addNotificationObserver(*observer);
    // A new notification is made for each post, here and in the Poco loop, so both timings include
    // its allocation.
    for (auto _ : state)
        postNotification(new MonitoringMuteChangeNotification(true, nullptr), true);
    // The shared centre outlives this call, and the library may call the function several times to
    // settle the iteration count. Observers left behind would be called in later runs and would
    // refer to a counter that is gone.
    for (const auto& observer : observers)
        removeNotificationObserver(*observer);
    // Keeps the count observable, so the compiler cannot drop the counting as unused.
    benchmark::DoNotOptimize(counter.count);
}

// The same measurement through a centre of its own, made for this call, so nothing the core keeps
// in the shared one affects it.
void postPoco(benchmark::State& state, Observers (*make)(Counter&))
{
    Counter counter;
    const Observers observers = make(counter);
    Poco::NotificationCenter centre;
    for (const auto& observer : observers)
        centre.addObserver(*observer);
    for (auto _ : state)
        centre.postNotification(new MonitoringMuteChangeNotification(true, nullptr));
    for (const auto& observer : observers)
        centre.removeObserver(*observer);
    benchmark::DoNotOptimize(counter.count);
}

} // namespace

// Registers by hand instead of with the library's macros, as each run pairs a centre with a set of
// observers. The names tie the runs to the ratios below and must match them exactly, ours first
// and poco second.
int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("thirty_classes/ours", postOurs, &mixed);
    benchmark::RegisterBenchmark("thirty_classes/poco", postPoco, &mixed);
    benchmark::RegisterBenchmark("thirty_takers/ours", postOurs, &same);
    benchmark::RegisterBenchmark("thirty_takers/poco", postPoco, &same);
    return BenchSupport::runWithRatios(
        argc, argv,
        {{"thirty classes, one taker", "thirty_classes/ours", "thirty_classes/poco", 0.5},
         {"thirty takers", "thirty_takers/ours", "thirty_takers/poco", 1.2}});
}
