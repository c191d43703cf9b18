#pragma once
// Each benchmark beside its floor: the console table as usual, then one line per pair with the ratio of the two
// (the median over the repetitions, the lowest and highest repetition, the goal, met or not). Pairs are matched
// by name ("seal_1KiB/ours" or "OgfExport/102400"); a ratio is of real time per iteration, or of a counter. A
// line without a floor gives the share of one core that the benchmark's iteration takes at a given rate (meter
// datagrams a second, say) instead.
// Run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true for figures worth comparing:
// the repetitions of a pair then alternate, so the load of a shared machine falls on both alike.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace BenchSupport {

struct Ratio {
    std::string label;
    std::string ours;
    // Empty: the share of a core at `rate` iterations a second.
    std::string floor;
    // 0: shown without a goal.
    double goal;
    // Empty: real time per iteration; else the counter of that name (for instance "p99_us").
    std::string counter = {};
    double rate = 0;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With --benchmark_report_aggregates_only only the aggregates arrive: the medians stand in for the
            // repetitions then.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median) || run.iterations == 0)
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) {
                name += '/';
                name += run.run_name.args;
            }
            Sample& sample = (median ? medians_ : samples_)[name];
            sample.seconds.push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
            for (const auto& [counter, value] : run.counters)
                sample.counters[counter].push_back(value.value);
        }
    }

    // Prints the ratios; returns how many missed their goal.
    int printRatios() const
    {
        std::printf("\nRatios to the floor: median (lowest - highest over the repetitions), goal\n");
        int missed = 0;
        for (const Ratio& ratio : ratios_) {
            std::vector<double> values = ratiosOf(ratio);
            if (values.empty()) {
                std::printf("  %-34s not run\n", ratio.label.c_str());
                continue;
            }
            std::sort(values.begin(), values.end());
            const double median = values.size() % 2 ? values[values.size() / 2]
                                                    : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
            // Shares of a core read best in per cent.
            const double scale = ratio.floor.empty() ? 100 : 1;
            const char* unit = ratio.floor.empty() ? " %" : "";
            std::printf("  %-42s %7.4g%s  (%.4g - %.4g, %zu runs)", ratio.label.c_str(), median * scale, unit,
                        values.front() * scale, values.back() * scale, values.size());
            if (ratio.goal <= 0) {
                std::printf("  no goal\n");
                continue;
            }
            const bool met = median <= ratio.goal;
            missed += met ? 0 : 1;
            std::printf("  goal <= %.4g%s  %s\n", ratio.goal * scale, unit, met ? "met" : "NOT MET");
        }
        return missed;
    }

private:
    struct Sample {
        std::vector<double> seconds;
        std::map<std::string, std::vector<double>> counters;
    };

    const std::vector<double>* valuesOf(const std::string& name, const std::string& counter) const
    {
        auto sample = samples_.find(name);
        if (sample == samples_.end()) {
            sample = medians_.find(name);
            if (sample == medians_.end())
                return nullptr;
        }
        if (counter.empty())
            return &sample->second.seconds;
        const auto values = sample->second.counters.find(counter);
        return values == sample->second.counters.end() ? nullptr : &values->second;
    }

    // Repetition i of ours over repetition i of the floor, or each repetition's share of a core.
    std::vector<double> ratiosOf(const Ratio& ratio) const
    {
        const std::vector<double>* ours = valuesOf(ratio.ours, ratio.counter);
        std::vector<double> values;
        if (ours != nullptr && ratio.floor.empty()) {
            for (double seconds : *ours)
                values.push_back(seconds * ratio.rate);
            return values;
        }
        const std::vector<double>* floor = valuesOf(ratio.floor, ratio.counter);
        if (ours == nullptr || floor == nullptr)
            return values;
        for (std::size_t i = 0; i < std::min(ours->size(), floor->size()); ++i)
            if ((*floor)[i] > 0)
                values.push_back((*ours)[i] / (*floor)[i]);
        return values;
    }

    std::vector<Ratio> ratios_;
    std::map<std::string, Sample> samples_;
    std::map<std::string, Sample> medians_;
};

// The main of a benchmark with floors.
inline int runWithRatios(int argc, char** argv, std::vector<Ratio> ratios)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchSupport
