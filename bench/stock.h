#pragma once

#include <benchmark/benchmark.h>

namespace qnvex::bench {

/// What the warehouse stock report adds up, by warehouse and goods, each line joined to its slip and grouped.
void groupLinesBarely(benchmark::State& state);
/// The same totals with each table read alone in the file's order, its lines finding their slips in a hash of the
/// slips read once and added up in another, ordered once at the end.
void groupLinesApartBarely(benchmark::State& state);

} // namespace qnvex::bench
