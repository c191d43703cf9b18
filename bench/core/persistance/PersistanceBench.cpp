// The persistance client's mirror: a large GET reply merged into it (parsers included) beside Jansson's own parse
// of the same text; the same reply again, which changes nothing; and one small publication into a mirror of
// 10^3 to 10^5 nodes, one field of one source in the registered source list, beside a publication of the same
// size elsewhere in the tree (the volume's mute flag), whose cost does not depend on the lists.
#include "persistance/PersistanceMonitoringClient.h"

#include "ogf/ogf_convert.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <jansson.h>

#include <memory>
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

const ogf_convert_options kOptions{OGF_CONVERT_NO_ROOT, nullptr};

OgfObject::Ptr objectOf(const std::string& text)
{
    ogf_t* node = nullptr;
    if (ogf_json_import(nullptr, text.data(), text.size(), &node, &kOptions) != 0)
        return nullptr;
    OgfObject::Ptr object(new OgfObject(node, true));
    ogf_unref(node);
    return object;
}

std::string source(int i)
{
    const std::string n = std::to_string(i);
    return R"j({"name":"Source )j" + n + R"j(","uid":"s)j" + n +
           R"j(","channel_mask":3,"level":-6.5,"is_mixbus":false,"dest_mixbus":0,"notes":"a longer text field of the entity"})j";
}

std::string destination(int i)
{
    const std::string n = std::to_string(i);
    return R"j({"name":"Out )j" + n + R"j(","uid":"d)j" + n +
           R"j(","channel_mask":7,"is_speaker_set":true,"is_talkback_target":false})j";
}

// A monitoring tree of about `bytes` of JSON: many sources and destinations, as a large unit publishes them.
std::string unitTree(std::size_t bytes)
{
    std::string sources;
    std::string destinations;
    for (int i = 0; sources.size() + destinations.size() < bytes; ++i) {
        sources += (i ? "," : "") + source(i);
        destinations += (i ? "," : "") + destination(i);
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

// Parse and merge into an empty mirror; the clients and the replies are made and dropped outside the timing.
void GetReplyIntoMirror(benchmark::State& state)
{
    const std::string text = unitTree(std::size_t(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto client = std::make_unique<BenchClient>();
        state.ResumeTiming();
        OgfObject::Ptr reply = objectOf(text);
        client->mergePublication(reply, "/monitoring");
        state.PauseTiming();
        reply = nullptr;
        client.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

// The same reply again, parsed once: the merge compares, finds nothing changed and no handler runs.
void UnchangedReplyIntoMirror(benchmark::State& state)
{
    const std::string text = unitTree(std::size_t(state.range(0)));
    BenchClient client;
    client.mergePublication(objectOf(text), "/monitoring");
    const OgfObject::Ptr again = objectOf(text);
    for (auto _ : state)
        client.mergePublication(again, "/monitoring");
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

// A mirror holding range(0) nodes of sources and destinations (about seven nodes an entity).
std::unique_ptr<BenchClient> mirrorOf(std::int64_t nodes)
{
    const int entities = int(nodes / 14) + 1;
    std::string sources, destinations;
    for (int i = 0; i < entities; ++i) {
        sources += (i ? "," : "") + source(i);
        destinations += (i ? "," : "") + destination(i);
    }
    auto client = std::make_unique<BenchClient>();
    client->mergePublication(objectOf(R"j({"entities":{"source":[)j" + sources + R"j(],"destination":[)j" +
                                      destinations + "]}}"),
                             "/monitoring");
    client->mergePublication(objectOf(R"j({"volume":-20,"mute":false,"dim":false})j"), "/vantorix/volume");
    return client;
}

// One source's level, alternating between two values so that every publication changes the mirror.
void SourceFieldIntoLargeMirror(benchmark::State& state)
{
    const auto client = mirrorOf(state.range(0));
    const OgfObject::Ptr levels[] = {objectOf(R"j({"level":-7.5})j"), objectOf(R"j({"level":-6.5})j")};
    const std::string path = "/monitoring/entities/source/[" + std::to_string(state.range(0) / 28) + "]";
    int turn = 0;
    for (auto _ : state)
        client->mergePublication(levels[++turn % 2], path);
}

// The volume's mute flag in the same mirror.
void FlatFieldIntoLargeMirror(benchmark::State& state)
{
    const auto client = mirrorOf(state.range(0));
    const OgfObject::Ptr flags[] = {objectOf(R"j({"mute":true})j"), objectOf(R"j({"mute":false})j")};
    int turn = 0;
    for (auto _ : state)
        client->mergePublication(flags[++turn % 2], "/vantorix/volume");
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("JanssonParseFloor", JanssonParseFloor)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("GetReplyIntoMirror", GetReplyIntoMirror)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("UnchangedReplyIntoMirror", UnchangedReplyIntoMirror)
        ->Arg(1 << 20)
        ->Unit(benchmark::kMillisecond);
    std::vector<BenchSupport::Ratio> ratios = {
        {"GET reply / Jansson's parse", "GetReplyIntoMirror/1048576", "JanssonParseFloor/1048576", 0},
        {"unchanged reply / Jansson's parse", "UnchangedReplyIntoMirror/1048576", "JanssonParseFloor/1048576", 0}};
    for (std::int64_t nodes : {1000, 10000, 100000}) {
        benchmark::RegisterBenchmark("SourceFieldIntoLargeMirror", SourceFieldIntoLargeMirror)
            ->Arg(nodes)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("FlatFieldIntoLargeMirror", FlatFieldIntoLargeMirror)
            ->Arg(nodes)
            ->Unit(benchmark::kMicrosecond);
        const std::string arg = "/" + std::to_string(nodes);
        ratios.push_back({"source field / flat field, " + std::to_string(nodes) + " nodes",
                          "SourceFieldIntoLargeMirror" + arg, "FlatFieldIntoLargeMirror" + arg, 3.0});
    }
    return BenchSupport::runWithRatios(argc, argv, std::move(ratios));
}
