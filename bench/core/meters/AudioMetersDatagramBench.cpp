// A meter datagram's way from the socket's bytes to the user interface's meters callback, through the service
// facade with all its observers, beside decoding alone. The unit sends 25 datagrams a second; the share of a core
// that takes is the figure that matters.
#include "meters/AudioMetersDatagram.h"
#include "base/NotificationPosting.h"
#include "ogf/ogf_symbol.h"
#include "service/SorvaneService.h"

#include "RatioReporter.h"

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

// What the reactor thread does per datagram, as the client does it: decode, build the notification, post it
// quietly; the service's observers take it and hand the records to the callback.
void datagramToCallback(benchmark::State& state)
{
    Sorvane::Service::SorvaneService service(&ogf_str2sym);
    long records = 0;
    service.setAudioMetersCallback(&records, [](void* context, const ChannelMeter*, std::size_t count) {
        *static_cast<long*>(context) += static_cast<long>(count);
    });
    const auto data = fullDatagram();
    MeterDatagram out;
    for (auto _ : state) {
        if (decodeMeterDatagram(data.data(), data.size(), false, out) != MeterDatagramStatus::Decoded) {
            state.SkipWithError("the datagram did not decode");
            break;
        }
        Poco::AutoPtr<Poco::Notification> notification(
            new Sorvane::Notification::AudioMetersNotification(std::move(out.channels), out.header));
        Sorvane::Notification::postNotification(notification, true);
    }
    if (records == 0)
        state.SkipWithError("no meter record reached the callback");
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("decode_only", decodeOnly);
    benchmark::RegisterBenchmark("datagram_to_callback", datagramToCallback);
    return BenchSupport::runWithRatios(
        argc, argv,
        {{"datagram to callback / decoding alone", "datagram_to_callback", "decode_only", 0},
         {"share of a core at 25 datagrams a second", "datagram_to_callback", "", 0.001, {}, 25}});
}
