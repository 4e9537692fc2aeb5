#pragma once

#include <benchmark/benchmark.h>

namespace qnvex::bench {

/// The lot ledger as of today as the best bare program would work it out: the lines of every source that has them,
/// read in stretches on four threads, by goods item, warehouse and lot.
void workOutLotsBarely(benchmark::State& state);

/// The lots of today as their rows hold them, read barely: the first row of each that holds something, with its dates
/// and cost and its warehouse's stock, by goods item, warehouse and lot.
void readLotsOfTodayBarely(benchmark::State& state);

} // namespace qnvex::bench
