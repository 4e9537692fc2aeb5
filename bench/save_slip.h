#pragma once

#include <benchmark/benchmark.h>

namespace qnvex::bench {

/// Saves a new sales slip of that many lines through the real save code, in the large firm, at each repetition.
void savingSlips(benchmark::State& state, int lines);

} // namespace qnvex::bench
