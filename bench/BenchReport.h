#pragma once

#include <functional>
#include <string>

namespace Bench {

// Records a derived figure (a ratio, a share of a core, a goal check) that is
// printed after the timed benchmarks as "name: value unit".
void Figure(const std::string& name, double value, const std::string& unit);

// Times the same work done by us and by a yardstick library in one run, each
// warmed first, then the best of five alternating rounds of twenty; each
// function does the work the given number of times and returns the seconds
// one took. Prints name.ours.ms, name.<yardstick>.ms and
// name.ratio_vs_<yardstick> (higher is better for us).
void Compare(const std::string& name, const std::string& yardstick, const std::function<double(int)>& ours,
             const std::function<double(int)>& theirs);

} // namespace Bench
