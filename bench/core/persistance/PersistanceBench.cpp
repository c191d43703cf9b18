// A large GET reply merged into the persistance client's mirror (parsers included), beside Jansson's own parse
// of the same text, which is the floor.
#include "persistance/PersistanceMonitoringClient.h"

#include "ogf/ogf_convert.h"

#include <benchmark/benchmark.h>
#include <jansson.h>

#include <string>

using namespace Sorvane::Communication::Persistance;

namespace {

class BenchClient : public PersistanceMonitoringClient {
public:
    BenchClient()
    {
        setIdentification(true, true, 0x1600001, "4.1.0", {}, "", "");
        registerSubscriptions();
    }
};

// A monitoring tree of about `bytes` of JSON: many sources and destinations, as a large unit publishes them.
std::string unitTree(std::size_t bytes)
{
    std::string sources;
    std::string destinations;
    for (int i = 0; sources.size() + destinations.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        sources += (i ? "," : "") + std::string(R"j({"name":"Source )j") + n + R"j(","uid":"s)j" + n +
                   R"j(","channel_mask":3,"level":-6.5,"is_mixbus":false,"dest_mixbus":0,"notes":"a longer text field of the entity"})j";
        destinations += (i ? "," : "") + std::string(R"j({"name":"Out )j") + n + R"j(","uid":"d)j" + n +
                        R"j(","channel_mask":7,"is_speaker_set":true,"is_talkback_target":false})j";
    }
    return R"j({"entities":{"source":[)j" + sources + R"j(],"destination":[)j" + destinations + "]}}";
}

void JanssonParseFloor(benchmark::State& state)
{
    const std::string text = unitTree(std::size_t(state.range(0)));
    for (auto _ : state) {
        json_error_t error;
        json_t* value = json_loadb(text.data(), text.size(), 0, &error);
        benchmark::DoNotOptimize(value);
        json_decref(value);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

void GetReplyIntoMirror(benchmark::State& state)
{
    const std::string text = unitTree(std::size_t(state.range(0)));
    const ogf_convert_options options{OGF_CONVERT_NO_ROOT, nullptr};
    for (auto _ : state) {
        state.PauseTiming();
        BenchClient client;
        state.ResumeTiming();
        ogf_t* node = nullptr;
        ogf_json_import(nullptr, text.data(), text.size(), &node, &options);
        Poco::AutoPtr<OgfObject> reply(new OgfObject(node, true));
        ogf_unref(node);
        client.mergePublication(reply, "/monitoring");
        state.PauseTiming();
        reply = nullptr;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

// The same reply again: the merge finds nothing changed and no parser runs.
void UnchangedReplyIntoMirror(benchmark::State& state)
{
    const std::string text = unitTree(std::size_t(state.range(0)));
    const ogf_convert_options options{OGF_CONVERT_NO_ROOT, nullptr};
    BenchClient client;
    const auto merge = [&] {
        ogf_t* node = nullptr;
        ogf_json_import(nullptr, text.data(), text.size(), &node, &options);
        Poco::AutoPtr<OgfObject> reply(new OgfObject(node, true));
        ogf_unref(node);
        client.mergePublication(reply, "/monitoring");
    };
    merge();
    for (auto _ : state)
        merge();
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

} // namespace

BENCHMARK(JanssonParseFloor)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(GetReplyIntoMirror)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(UnchangedReplyIntoMirror)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
