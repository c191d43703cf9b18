#include "meters/AudioMetersDatagram.h"
#include "base/NotificationPosting.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace Sorvane::Communication::AudioMeters;

namespace {

// The largest datagram the unit sends: 58 channels.
std::vector<std::uint8_t> fullDatagram()
{
    std::vector<std::uint8_t> data(kMeterDatagramCapacity, 0xC8);
    const std::uint8_t head[] = {0x72, 0xF8, 0x1F, 0x00, 0xF8, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x11};
    std::copy(std::begin(head), std::end(head), data.begin());
    return data;
}

void decodeOnly(benchmark::State& state)
{
    const auto data = fullDatagram();
    MeterDatagram out;
    for (auto _ : state) {
        decodeMeterDatagram(data.data(), data.size(), false, out);
        benchmark::DoNotOptimize(out.channels.data());
    }
}
BENCHMARK(decodeOnly);

// What the reactor thread does per datagram: decode, build the notification, post it quietly.
void decodeAndPost(benchmark::State& state)
{
    const auto data = fullDatagram();
    MeterDatagram out;
    for (auto _ : state) {
        decodeMeterDatagram(data.data(), data.size(), false, out);
        Poco::AutoPtr<Poco::Notification> notification(
            new Sorvane::Notification::AudioMetersNotification(std::move(out.channels), out.header));
        Sorvane::Notification::postNotification(notification, true);
    }
}
BENCHMARK(decodeAndPost);

} // namespace

BENCHMARK_MAIN();
