#pragma once

#include <benchmark/benchmark.h>

#include <QString>

namespace qnvex::bench {

/// What the profit per goods and per customer of the last twelve months work out, as the best bare program would: the
/// sales and return lines read in stretches of the file at once, each costed from its slip and goods item found in
/// hashes, and added up by goods item or customer.
void costGoodsLinesBarely(benchmark::State& state);
void costCustomerLinesBarely(benchmark::State& state);
/// The same lines added up by their slips' salesperson; and those of one salesperson's slips by customer.
void costSalespersonLinesBarely(benchmark::State& state);
void costCustomerLinesOfBarely(benchmark::State& state, const QString& salesperson);

} // namespace qnvex::bench
