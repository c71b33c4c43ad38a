// Google Benchmark's console output, followed by each measured figure as a ratio to the
// baseline measured in the same run (these machines are shared and noisy); and the run of a
// benchmark program that prints them.
#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Ratio {
        std::string measured, baseline, label;
        double target; // 0: printed for information, no target
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints the ratios; returns false when one is over its target.
    bool printRatios(const std::vector<Ratio>& ratios) const {
        bool allMet = true;
        std::printf("\n%-52s %8s %8s\n", "ratio", "value", "target");
        for (const Ratio& r : ratios) {
            auto m = seconds_.find(r.measured), b = seconds_.find(r.baseline);
            if (m == seconds_.end() || b == seconds_.end())
                continue;
            const double value = m->second / b->second;
            if (r.target <= 0) { // for information only
                std::printf("%-52s %8.2f %8s\n", r.label.c_str(), value, "-");
                continue;
            }
            allMet = allMet && value <= r.target;
            std::printf("%-52s %8.2f %8.2f %s\n", r.label.c_str(), value, r.target,
                        value <= r.target ? "ok" : "OVER");
        }
        return allMet;
    }

private:
    std::map<std::string, double> seconds_;
};

// Runs the benchmarks that the command line selects (Google Benchmark's options), then prints
// `ratios`; false when one is over its target.
inline bool runBenchmarks(int argc, char** argv, const std::vector<RatioReporter::Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return reporter.printRatios(ratios);
}
