#pragma once

#include <benchmark/benchmark.h>

#include <functional>

namespace qnvex::bench {

class BareFile;

} // namespace qnvex::bench

namespace qnvex::stockdocs {
struct Month;
} // namespace qnvex::stockdocs

namespace qnvex::bench {

/// The re-total of the stock in bare SQLite: every way that goods move added up by warehouse and goods, then the rows
/// of the warehouses and of the goods that differ written, those at nothing dropped, in one transaction.
void retotalBarely(benchmark::State& state);
/// The warehouse stock report of today in bare SQLite: every way that goods move up to today added up by warehouse and
/// goods, each pair given the columns of its goods item that the report shows, and put in order.
void recomputeStockBarely(benchmark::State& state);
/// What a firm's first closing, of all its months up to today, reads in bare SQLite: every way that goods move that the
/// closing counts added up by goods, and the value of what it bought. Checked against the program's closing when made.
std::function<void()> closingOfAllMonthsBarely(const BareFile& file);
/// What the closing of one month reads in bare SQLite: the month's lines of every way that the program lists and the
/// closing counts, each added up by goods in one statement, with the value of what it bought, and the rows of the month
/// before. Checked, row by row, against the program's reckoning of the month at the first call for it.
std::function<void()> closingOfAMonthBarely(const BareFile& file, const stockdocs::Month& month);

} // namespace qnvex::bench
