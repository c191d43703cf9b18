// Object-tree costs against Jansson alone (the floor): JSON import and export of unit-like trees,
// a merge of a 1 MB publication with 1 % changes, and path lookups. Ratios to the floor are printed
// at the end: import goal within 2x Jansson's parse, export within 1.5x its printing of the same document.
#include "ogf/OgfRoot.h"
#include "ogf/ogf_convert.h"
#include "ogf/ogf_path.h"
#include "ogf/ogf_symbol.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <jansson.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Sorvane::Communication::Persistance;

namespace {

// Import and export share this one option set, so both directions treat the root the same way.
const ogf_convert_options kCompact = {OGF_CONVERT_NO_ROOT, nullptr};

// One entity of a unit's monitoring tree; `variant` changes one value for the 1 % publications.
std::string entity(int i, int variant)
{
    // An entity with a five-digit `i` takes under 300 characters. snprintf would cut a longer one
    // at 511, which would leave broken JSON.
    char buffer[512];
    // The mask starts at 2^40, so it needs more than 32 bits. Only the level depends on `variant`:
    // entity 100 gets -20.0 + 20 = 0.0, or 1.0 when changed.
    std::snprintf(buffer, sizeof buffer,
                  R"J({"id":%d,"name":"Entity %d","mask":"INT64('%lld')","level":%.1f,"enabled":%s,)J"
                  R"J("mode":"SYM('manual')","routes":[%d,%d,%d,%d],"gain":[0.5,-3.0,1.25],)J"
                  R"J("position":{"x":%d,"y":%d,"label":"L%d"},"talkback":false})J",
                  i, i, (1LL << 40) + i, -20.0 + (i % 40) + variant, i % 2 ? "true" : "false", i, i + 1, i + 2, i + 3,
                  i % 7, i % 11, i % 52);
    return buffer;
}

// About `bytes` of JSON, entities grouped by tens under numbered sections.
std::string unitTree(size_t bytes, int changeEvery = 0)
{
    std::string text = R"J({"system":{"info":{"model":"SYM('vantorix')","version":"4.0.12"}},"monitoring":{)J";
    int i = 0;
    bool first = true;
    // The size is checked between sections only, so the text runs past `bytes` by up to one
    // section of ten entities plus the closing braces.
    while (text.size() < bytes) {
        if (!first)
            text += ",";
        first = false;
        text += "\"section" + std::to_string(i / 10) + "\":[";
        // The inner loop advances `i` too, which keeps `i / 10` in step with the section: entities
        // 20 to 29 land in section2.
        for (int j = 0; j < 10; ++j, ++i) {
            if (j)
                text += ",";
            // With changeEvery 100, entities 0, 100, 200 and so on get variant 1. Zero
            // short-circuits before the modulo, so it means no changes and never divides.
            text += entity(i, changeEvery && i % changeEvery == 0 ? 1 : 0);
        }
        text += "]";
    }
    text += "}}";
    return text;
}

const std::string& treeOf(size_t bytes)
{
    // Both sides of a ratio read the same cached text, built before their timed loops. References
    // handed out stay valid because std::map does not move its elements when others are added.
    static std::map<size_t, std::string> trees;
    auto& text = trees[bytes];
    if (text.empty())
        text = unitTree(bytes);
    return text;
}

// The caller owns the returned node and releases it with ogf_unref. A failed import ends the
// process, so no benchmark runs on a missing tree.
_ogf_t* import(const std::string& text)
{
    _ogf_t* node = nullptr;
    if (ogf_json_import(nullptr, text.data(), text.size(), &node, &kCompact) != 0)
        std::abort();
    return node;
}

void JanssonParse(benchmark::State& state)
{
    const std::string& text = treeOf(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        json_error_t error;
        json_t* doc = json_loadb(text.data(), text.size(), 0, &error);
        benchmark::DoNotOptimize(doc);
        // Freeing the document is inside the timing, as the release of the node is in OgfImport,
        // so the ratio compares whole lifetimes.
        json_decref(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void OgfImport(benchmark::State& state)
{
    const std::string& text = treeOf(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        _ogf_t* node = import(text);
        benchmark::DoNotOptimize(node);
        ogf_unref(node);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void JanssonDump(benchmark::State& state)
{
    const std::string& text = treeOf(static_cast<size_t>(state.range(0)));
    json_error_t error;
    // Parsed once outside the loop, so that only printing and freeing the string are timed.
    json_t* doc = json_loadb(text.data(), text.size(), 0, &error);
    for (auto _ : state) {
        char* out = json_dumps(doc, JSON_COMPACT);
        benchmark::DoNotOptimize(out);
        std::free(out);
    }
    json_decref(doc);
    // The rate counts the source text, not the printed output. OgfExport does the same, which
    // keeps the two rates comparable.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void OgfExport(benchmark::State& state)
{
    const std::string& text = treeOf(static_cast<size_t>(state.range(0)));
    _ogf_t* node = import(text);
    for (auto _ : state) {
        char* out = nullptr;
        size_t length = 0;
        ogf_json_export(node, nullptr, &out, &length, &kCompact);
        benchmark::DoNotOptimize(out);
        std::free(out);
    }
    ogf_unref(node);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

class CountingNotifyer : public IPublishNotifyer {
public:
    void onPublication(int, Poco::AutoPtr<OgfObject>) override { ++count; }
    long count = 0;
};

// Each iteration merges the changed publication, then the original: two merges of 1 % changes,
// change reports and bubbling included.
void MergeOnePercent(benchmark::State& state)
{
    const std::string original = treeOf(1 << 20);
    const std::string changed = unitTree(1 << 20, 100);
    // Declared before the mirror that holds its address, so it is destroyed after it.
    CountingNotifyer notifyer;
    OgfRoot::Ptr mirror = new OgfRoot(&notifyer);
    // These paths cover entities 0 to 1999, of which 20 differ between the two texts, in sections
    // 0, 10, up to 190. The 1 MB tree has further sections, which are merged without a
    // registration of their own.
    for (int s = 0; s < 200; ++s)
        mirror->registerPublication("/monitoring/section" + std::to_string(s));
    _ogf_t* a = import(original);
    _ogf_t* b = import(changed);
    // The handles go on using the trees after the ogf_unref calls below, which give up only the
    // references from import().
    OgfObject::Ptr first = new OgfObject(a, true);
    OgfObject::Ptr second = new OgfObject(b, true);
    ogf_unref(a);
    ogf_unref(b);
    // The mirror gets a tree of its own: merging shares nodes, so it must not be one of the two.
    _ogf_t* own = import(original);
    OgfObject::Ptr start = new OgfObject(own, true);
    ogf_unref(own);
    mirror->mergePublication(*start, "/");
    for (auto _ : state) {
        // The mirror starts equal to the original, so the changed tree must come first for both
        // merges to find differences. The second merge restores the starting state for the next
        // iteration.
        mirror->mergePublication(*second, "/");
        mirror->mergePublication(*first, "/");
    }
    // Averaged over iterations, so the figure is for a pair of merges, not for one.
    state.counters["reports"] = benchmark::Counter(static_cast<double>(notifyer.count), benchmark::Counter::kAvgIterations);
}

// 10^6 lookups by path text per iteration over a tree of `range(0)` distinct key names.
void PathLookups(benchmark::State& state)
{
    const int names = static_cast<int>(state.range(0));
    std::string text = "{";
    for (int i = 0; i < names; ++i)
    {
        if (i)
            text += ",";
        text += "\"lookup";
        text += std::to_string(i);
        text += R"J(":{"volume":{"mute":true,"level":-20.5}})J";
    }
    text += "}";
    _ogf_t* tree = import(text);
    OgfObject::Ptr handle = new OgfObject(tree, true);
    ogf_unref(tree);
    std::vector<std::string> paths;
    // 7919 shares no factor with 50 or 5000, so the names are scattered without early repeats:
    // with 5000 the order begins 0, 2919, 838 and gives 1000 distinct paths; with 50 each name
    // occurs 20 times. `names` must not be zero.
    for (int i = 0; i < 1000; ++i)
        paths.push_back("/lookup" + std::to_string((i * 7919) % names) + "/volume/mute");
    for (auto _ : state) {
        long found = 0;
        // Path texts are built beforehand and cycled through, 1000 lookups each. Summing the
        // results gives the compiler a value it must keep.
        for (int n = 0; n < 1000000; ++n)
            found += handle->getBool(paths[static_cast<size_t>(n) % paths.size()], false);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}

// main() builds benchmark names from this same array, so a size added here is both run and
// compared.
const int64_t kSizes[] = {100 << 10, 1 << 20, 5 << 20};

void sizes(benchmark::internal::Benchmark* b)
{
    for (int64_t size : kSizes)
        b->Arg(size);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(JanssonParse)->Apply(sizes);
BENCHMARK(OgfImport)->Apply(sizes);
BENCHMARK(JanssonDump)->Apply(sizes);
BENCHMARK(OgfExport)->Apply(sizes);
BENCHMARK(MergeOnePercent)->Unit(benchmark::kMillisecond);
BENCHMARK(PathLookups)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

// Ratios find their benchmarks by name, in the library's form of function name, slash and
// argument: 102400 gives "OgfImport/102400", labelled "import 100 KB". Renaming a benchmark
// function means changing the strings here as well. Merging and path lookups have no counterpart
// in Jansson here and report only their own figures.
int main(int argc, char** argv)
{
    std::vector<BenchSupport::Ratio> ratios;
    for (int64_t size : kSizes) {
        std::string arg = "/";
        arg += std::to_string(size);
        std::string kb = std::to_string(size >> 10);
        kb += " KB";
        ratios.push_back({"import " + kb, "OgfImport" + arg, "JanssonParse" + arg, 2.0});
        ratios.push_back({"export " + kb, "OgfExport" + arg, "JanssonDump" + arg, 1.5});
    }
    return BenchSupport::runWithRatios(argc, argv, std::move(ratios));
}
