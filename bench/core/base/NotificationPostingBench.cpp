#include "monitoring/MonitoringMuteChangeNotification.h"
#include "base/NotificationPosting.h"

#include "base/Logger.h"

#include <Poco/NObserver.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Sorvane::Notification;

namespace {

struct Counter {
    void onMute(const Poco::AutoPtr<MonitoringMuteChangeNotification>& n) { count += n->isMuted() ? 1 : 0; }
    long count = 0;
};

// The service facade keeps about thirty observers; the meters post many times a second through them.
void postToObservers(benchmark::State& state)
{
    Sorvane::setLogMaskForTesting(Sorvane::LogError | Sorvane::LogWarning);
    Counter counter;
    std::vector<std::unique_ptr<Poco::NObserver<Counter, MonitoringMuteChangeNotification>>> observers;
    for (int i = 0; i < state.range(0); ++i) {
        observers.push_back(
            std::make_unique<Poco::NObserver<Counter, MonitoringMuteChangeNotification>>(counter, &Counter::onMute));
        addNotificationObserver(*observers.back());
    }
    const bool quiet = state.range(1) != 0;
    for (auto _ : state)
        postNotification(new MonitoringMuteChangeNotification(true, nullptr), quiet);
    for (const auto& observer : observers)
        removeNotificationObserver(*observer);
    benchmark::DoNotOptimize(counter.count);
}

} // namespace

BENCHMARK(postToObservers)->Args({1, 1})->Args({30, 1})->Args({30, 0});

BENCHMARK_MAIN();
