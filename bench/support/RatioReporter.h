#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

// Prints every result and keeps each one's time per iteration by its name
// ("BM_Name/args"), so that after the run a figure can be set against its peer.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.iterations <= 0 || run.run_type != Run::RT_Iteration)
                continue;
            std::string key = run.run_name.function_name;
            if (!run.run_name.args.empty())
                key += "/" + run.run_name.args;
            seconds_[key] = run.real_accumulated_time / double(run.iterations);
        }
    }

    // One line "mine  what  mine/peer"; nothing when either did not run.
    void ratio(const std::string& mine, const std::string& peer, const char* what) const
    {
        const auto a = seconds_.find(mine);
        const auto b = seconds_.find(peer);
        if (a == seconds_.end() || b == seconds_.end() || b->second <= 0)
            return;
        std::printf("  %-36s %-30s %.2fx\n", mine.c_str(), what, a->second / b->second);
    }

    // Seconds per iteration of a run; negative when it did not run.
    double seconds(const std::string& name) const
    {
        const auto found = seconds_.find(name);
        return found == seconds_.end() ? -1 : found->second;
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace benchsupport
