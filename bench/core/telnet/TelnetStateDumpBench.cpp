// A full-state dump's way from the socket's lines to the user interface's callback: decoded, applied to the
// monitoring state and posted to the service facade with all its observers, which writes each change's JSON text.
// Beside it the bare split into lines (the floor), decoding alone, and decoding and applying with nobody observing.
#include "ogf/ogf_symbol.h"
#include "service/SorvaneService.h"
#include "telnet/TelnetMonitoringClient.h"
#include "telnet/TelnetStateLine.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <string_view>

using namespace Sorvane::Communication::Telnet;

namespace {

constexpr int kLines = 10000;

// A full-state dump as a large unit sends it, repeated to 10,000 lines: lists, levels, status and meters.
std::string stateDump()
{
    const char* block[] = {
        "LABELS_CLEAR", "LABEL 1: Movie", "LABEL 2: Music Mix", "OK", "PROFILES_CLEAR", "PROFILE 3: Cinema", "OK",
        "SPEAKERS_CLEAR", "SPEAKER 0: 'L'", "SPEAKER 1: 'R'", "SPEAKER 2: 'C'", "SPEAKER 3: 'LFE'", "SPEAKER 4: 'LS'",
        "SPEAKER 5: 'RS'", "OK", "MUTE 0", "DIM 0", "VOLUME -20.5", "VOLUME_OFFSET 0", "CURRENT_PRESET 2",
        "SPEAKER_FUNCTION 7 1", "SRATE 48000", "METERS_IN -12.5 -13.0 -14.5 -20.0", "METERS_OUT -3.0 -4.0",
        R"(NETSTATUS ETH LINK "Connected" DHCP "1" IP "192.168.1.20" NETMASK "255.255.255.0" GATEWAY "g" DNS "d")",
        "OPTIMIZATION 1, CORRECTION 1, LEVEL_ALIGNMENT 1, TIME_ALIGNMENT 0", "IDENTS kx4,kx4_hifi",
    };
    std::string dump;
    for (int i = 0; i < kLines; ++i)
        dump.append(block[i % std::size(block)]).push_back('\n');
    return dump;
}

class DumpClient : public TelnetMonitoringClient {
public:
    DumpClient() { resetForFullState(); }
    void apply(std::string_view line) { applyStateLine(parseTelnetStateLine(line)); }
    bool send(const std::string&) override { return true; }
};

template <class F>
std::size_t eachLine(const std::string& bytes, F&& f)
{
    std::size_t count = 0;
    std::size_t start = 0;
    while (const void* lf = std::memchr(bytes.data() + start, '\n', bytes.size() - start)) {
        const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data());
        f(std::string_view(bytes.data() + start, end - start));
        start = end + 1;
        ++count;
    }
    return count;
}

void bareLineSplit(benchmark::State& state)
{
    const std::string dump = stateDump();
    for (auto _ : state) {
        std::size_t bytes = 0;
        eachLine(dump, [&](std::string_view line) { bytes += line.size(); });
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void decodeOnly(benchmark::State& state)
{
    const std::string dump = stateDump();
    for (auto _ : state)
        eachLine(dump, [&](std::string_view line) { benchmark::DoNotOptimize(parseTelnetStateLine(line)); });
    state.SetItemsProcessed(state.iterations() * kLines);
}

// Decode and apply every line, posting the notifications to a centre nobody observes.
void applyUnobserved(benchmark::State& state)
{
    const std::string dump = stateDump();
    DumpClient client;
    for (auto _ : state)
        eachLine(dump, [&](std::string_view line) { client.apply(line); });
    state.SetItemsProcessed(state.iterations() * kLines);
}

// The same with the service observing, as in the application: every change becomes its JSON text at the callback.
void dumpToCallback(benchmark::State& state)
{
    Sorvane::Service::SorvaneService service(&ogf_str2sym);
    long texts = 0;
    service.setServiceCallback(&texts, [](void* context, const char*) { ++*static_cast<long*>(context); });
    const std::string dump = stateDump();
    DumpClient client;
    for (auto _ : state)
        eachLine(dump, [&](std::string_view line) { client.apply(line); });
    state.SetItemsProcessed(state.iterations() * kLines);
    if (texts == 0)
        state.SkipWithError("no message reached the callback");
    state.counters["texts_per_dump"] = benchmark::Counter(static_cast<double>(texts), benchmark::Counter::kAvgIterations);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("bare_line_split", bareLineSplit);
    benchmark::RegisterBenchmark("decode_only", decodeOnly);
    benchmark::RegisterBenchmark("apply_unobserved", applyUnobserved);
    benchmark::RegisterBenchmark("dump_to_callback", dumpToCallback);
    return BenchSupport::runWithRatios(argc, argv,
                                       {{"decoding / bare split", "decode_only", "bare_line_split", 0},
                                        {"applied, unobserved / bare split", "apply_unobserved", "bare_line_split", 0},
                                        {"to the callback / bare split", "dump_to_callback", "bare_line_split", 0},
                                        {"to the callback / decoding alone", "dump_to_callback", "decode_only", 0}});
}
