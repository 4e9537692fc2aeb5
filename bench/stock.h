#pragma once

#include "stockdocs/costing/month.h"

#include <benchmark/benchmark.h>

namespace qnvex::bench {

/// What the warehouse stock report adds up, by warehouse and goods.
void groupLinesBarely(benchmark::State& state);
/// Reads and writes what closing the month does, in one transaction. The month before it is closed already.
bool closeBarely(Session& session, const stockdocs::Month& month);

} // namespace qnvex::bench
