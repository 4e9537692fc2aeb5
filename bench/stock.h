#pragma once

#include <benchmark/benchmark.h>

namespace qnvex::bench {

/// What the warehouse stock report adds up, by warehouse and goods.
void groupLinesBarely(benchmark::State& state);

} // namespace qnvex::bench
