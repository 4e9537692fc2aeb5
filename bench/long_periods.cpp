// The reports that read a year of lines: profit per goods and per customer, each run by its form to the rows that it
// hands to its layout, against bare SQLite adding up the same lines in the file's order, and against the same report
// in the small firm.

#include "desk.h"
#include "firms.h"
#include "measure.h"

#include "framework/kinds/report_form.h"
#include "schema/tables/outp.h"

#include <sqlite3.h>

namespace qnvex::bench {
namespace {

/// The twelve months before this one.
std::pair<Date, Date> lastYear(Firm& firm) {
    const Date first = firm.session().today().firstOfMonth();
    return {first.addMonths(-12), first.addDays(-1)};
}

/// The form over the last year, run as its preview would run it.
void running(benchmark::State& state, Firm& firm, const QString& function) {
    Desk desk(firm, function);
    const auto [first, last] = lastYear(firm);
    desk.form().set(outp::tradedate, first);
    desk.form().set(rangeEnd(outp::tradedate), last);
    auto& report = dynamic_cast<ReportForm&>(desk.form());
    for (auto _ : state)
        benchmark::DoNotOptimize(report.gather(ReportForm::Gathering::forLayout));
}

/// The statement over the year with SQLite's cache as large as the program's, then as the other measures have it.
void groupingBarely(benchmark::State& state, const char* sql) {
    BareFile& file = Firm::large().bare();
    Bare(file, "PRAGMA cache_size = -32768").run();
    const Bare lines(file, sql);
    const auto [first, last] = lastYear(Firm::large());
    const QByteArray from = first.toIso().toUtf8(), to = last.toIso().toUtf8();
    for (auto _ : state)
        lines.run({from.constData(), to.constData()});
    Bare(file, "PRAGMA cache_size = -2000").run();
}

/// What the profit of a line is worked out of, added up by `key` over the year's sales and returns, each table read
/// in its own order, and the groups told apart by their bytes: the program puts its few thousand totals in Big5 order
/// at the end, and sorts no year of lines so.
#define GROUPED_LINES(key)                                                                                             \
    "SELECT " key ", sum(tradeqty), sum(saleprice * tradeqty * exrate), sum(cost * tradeqty) FROM ("                   \
    "SELECT " key ", tradeqty, saleprice, exrate, cost FROM opitem NOT INDEXED WHERE tradedate BETWEEN $1 AND $2 "     \
    "UNION ALL "                                                                                                       \
    "SELECT " key ", -tradeqty, saleprice, exrate, cost FROM obitem NOT INDEXED WHERE tradedate BETWEEN $1 AND $2) "   \
    "GROUP BY " key " COLLATE BINARY"

constexpr int few = 5;

const Measure measures[] = {
    {"work out the profit per goods of a year against bare SQLite adding up the same lines in the file's order", 3,
     [](auto& state) { running(state, Firm::large(), "pprofit"); },
     [](auto& state) { groupingBarely(state, GROUPED_LINES("goodno")); }, few},
    {"work out the profit per goods of a year in the large firm against the small", 0,
     [](auto& state) { running(state, Firm::large(), "pprofit"); },
     [](auto& state) { running(state, Firm::small(), "pprofit"); }, few},
    {"work out the profit per customer of a year against bare SQLite adding up the same lines in the file's order", 3,
     [](auto& state) { running(state, Firm::large(), "pctmtotc"); },
     [](auto& state) { groupingBarely(state, GROUPED_LINES("ctmno")); }, few},
    {"work out the profit per customer of a year in the large firm against the small", 0,
     [](auto& state) { running(state, Firm::large(), "pctmtotc"); },
     [](auto& state) { running(state, Firm::small(), "pctmtotc"); }, few},
};

} // namespace
} // namespace qnvex::bench
