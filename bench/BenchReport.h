#pragma once

#include <string>

namespace Bench {

// Records a derived figure (a ratio, a share of a core, a goal check) that is
// printed after the timed benchmarks as "name: value unit".
void Figure(const std::string& name, double value, const std::string& unit);

} // namespace Bench
