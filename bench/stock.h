#pragma once

#include <benchmark/benchmark.h>

#include <functional>

namespace qnvex::bench {

class BareFile;

/// The re-total of the stock in bare SQLite: every way that goods move added up by warehouse and goods, then the rows
/// of the warehouses and of the goods that differ written, those at nothing dropped, in one transaction.
void retotalBarely(benchmark::State& state);
/// The warehouse stock report of today in bare SQLite: every way that goods move up to today added up by warehouse and
/// goods, each pair given the columns of its goods item that the report shows, and put in order.
void recomputeStockBarely(benchmark::State& state);
/// What a firm's first closing, of all its months up to today, reads in bare SQLite: every way that goods move that the
/// closing counts added up by goods, and the value of what it bought. Checked against the program's closing when made.
std::function<void()> closingOfAllMonthsBarely(const BareFile& file);

} // namespace qnvex::bench
