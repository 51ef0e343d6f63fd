#pragma once

// Times of an operation and of its floor, taken in turns.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace vesk::bench {

/// One time of the floor and one of ours per round, so the load of a shared machine falls
/// on both alike; the medians are compared, so a burst of load moves single samples, not
/// the figure.
class TPairedSamples {
public:
    void Add(double floor, double ours) {
        floor_.push_back(floor);
        ours_.push_back(ours);
    }

    /// Sets the counters "floor_<unit>", "ours_<unit>" and "ratio"; none without a round.
    void Report(benchmark::State& state, const std::string& unit) {
        if (ours_.empty())
            return;
        const double floor = Median(floor_);
        const double ours = Median(ours_);
        state.counters["floor_" + unit] = floor;
        state.counters["ours_" + unit] = ours;
        state.counters["ratio"] = ours / floor;
    }

private:
    static double Median(std::vector<double>& samples) {
        const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
        std::nth_element(samples.begin(), middle, samples.end());
        return *middle;
    }

    std::vector<double> floor_;
    std::vector<double> ours_;
};

} // namespace vesk::bench
