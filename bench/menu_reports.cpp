// The menu's reports of a year in the large firm, pressed at their forms to the first page painted, each against bare
// SQLite doing what that page needs: the sales by region read in the order of the customers' regions, the open slips
// of the expected receivables, and the salespeople's totals costed as the profit reports' floor costs them.

#include "bare_profit.h"
#include "desk.h"
#include "firms.h"
#include "measure.h"

#include "framework/form/form.h"
#include "schema/tables/outp.h"

#include <sqlite3.h>

#include <algorithm>
#include <unordered_map>

namespace qnvex::bench {
namespace {

/// The twelve months before this one.
std::pair<Date, Date> lastYear() {
    const Date first = Firm::large().session().today().firstOfMonth();
    return {first.addMonths(-12), first.addDays(-1)};
}

/// Pressed at the form over the last year, to the first page painted in the previewer.
void previewingAYear(benchmark::State& state, const QString& function, const ColumnDef& period,
                     const QString& salesperson = {}) {
    Desk desk(Firm::large(), function);
    const auto [first, last] = lastYear();
    desk.form().set(period, first);
    desk.form().set(rangeEnd(period), last);
    if (!salesperson.isEmpty())
        desk.form().set(outp::salesno, salesperson);
    previewing(state, desk);
}

/// The salesperson of the most slips of the last year.
QString busiestSalesperson() {
    static const QString found = [] {
        const auto [first, last] = lastYear();
        const QByteArray from = first.toIso().toUtf8(), to = last.toIso().toUtf8();
        QString busiest;
        Bare(Firm::large().bare(), "SELECT salesno FROM outp WHERE tradedate BETWEEN $1 AND $2 GROUP BY salesno "
                                   "ORDER BY count(*) DESC LIMIT 1")
            .run({from.constData(), to.constData()},
                 [&](sqlite3_stmt* row) { busiest = QString::fromStdString(textOf(row, 0)); });
        return busiest;
    }();
    return found;
}

/// What the first page of the sales by region needs: how many lines the year has, whether any is in another currency
/// and whether any names a customer not on file, the customers' regions, and the first thousand lines in the order of
/// their customers' regions and codes, with the slip columns that the layout prints and the goods' names, each read
/// once.
void firstPageByRegionBarely(benchmark::State& state) {
    const BareFile& file = Firm::large().bare();
    const Bare counted(file, "SELECT ctmno, exrate FROM opitem WHERE tradedate BETWEEN $1 AND $2 AND hmark <> 1");
    const Bare regions(file, "SELECT ctmno, ctmname FROM ctm ORDER BY placeno, ctmno");
    const Bare lines(file, R"(
        SELECT opitem.tradedate, opitem.tradeno, opitem.btype, opitem.goodno, opitem.tradeqty, opitem.unit,
               opitem.saleprice, opitem.rem, outp.tax, outp.salesno, outp.remark, outp.recpno
        FROM opitem LEFT JOIN outp ON outp.tradeno = opitem.tradeno
        WHERE opitem.ctmno = $1 AND opitem.tradedate BETWEEN $2 AND $3 AND opitem.hmark <> 1
        ORDER BY opitem.tradedate, opitem.tradeno, opitem.btype)");
    const Bare goods(file, "SELECT goodname, unit FROM goods WHERE goodno = $1 LIMIT 1");
    const Bare begin(file, "BEGIN"), commit(file, "COMMIT");
    const auto [first, last] = lastYear();
    const QByteArray from = first.toIso().toUtf8(), to = last.toIso().toUtf8();
    for (auto _ : state) {
        begin.run();
        std::vector<std::pair<std::string, std::string>> customers;
        regions.run({}, [&](sqlite3_stmt* row) { customers.emplace_back(textOf(row, 0), textOf(row, 1)); });
        std::unordered_map<std::string_view, bool> onFile;
        for (const auto& [code, name] : customers)
            onFile.emplace(code, true);
        size_t count = 0;
        bool foreign = false, unknown = false;
        counted.run({from.constData(), to.constData()}, [&](sqlite3_stmt* row) {
            ++count;
            const double rate = sqlite3_column_double(row, 1);
            foreign = foreign || (rate != 0 && rate != 1);
            const auto* code = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
            unknown = unknown || !onFile.contains(std::string_view(code, size_t(sqlite3_column_bytes(row, 0))));
        });
        benchmark::DoNotOptimize(count + foreign + unknown);
        size_t read = 0, bytes = 0;
        double figures = 0;
        std::map<std::string, size_t> names;
        for (size_t customer = 0; customer < customers.size() && read < 1000; ++customer)
            lines.run({customers[customer].first.c_str(), from.constData(), to.constData()}, [&](sqlite3_stmt* row) {
                ++read;
                for (int column = 0; column < sqlite3_column_count(row); ++column)
                    if (const int type = sqlite3_column_type(row, column);
                        type == SQLITE_INTEGER || type == SQLITE_FLOAT)
                        figures += sqlite3_column_double(row, column);
                    else
                        bytes += size_t(sqlite3_column_bytes(row, column));
                names.try_emplace(textOf(row, 3));
            });
        for (auto& [code, found] : names)
            goods.run({code.c_str()}, [&](sqlite3_stmt* row) { found = size_t(sqlite3_column_bytes(row, 0)); });
        commit.run();
        benchmark::DoNotOptimize(figures);
        benchmark::DoNotOptimize(bytes);
        benchmark::DoNotOptimize(names);
    }
}

/// What the first page of the expected receivables needs: the slips with anything open, and the terms of their
/// customers, each slip's expected day worked out and the slips of the year put in the order of their days.
void expectedReceivablesBarely(benchmark::State& state) {
    const BareFile& file = Firm::large().bare();
    const Bare slips(file, "SELECT tradeno, tradedate, ctmno, paymdate, tamount, moneypay, discount, exrate FROM outp "
                           "WHERE tamount - moneypay - discount <> 0");
    const Bare customers(file, "SELECT ctmno, ctmname, debtday, payday, paytype FROM ctm");
    const Bare begin(file, "BEGIN"), commit(file, "COMMIT");
    const auto [first, last] = lastYear();
    const std::string from = first.toIso().toStdString(), to = last.toIso().toStdString();
    struct Terms {
        std::string name;
        int days;
    };
    for (auto _ : state) {
        begin.run();
        std::unordered_map<std::string, Terms> terms;
        customers.run({}, [&](sqlite3_stmt* row) {
            terms.emplace(textOf(row, 0), Terms{textOf(row, 1), sqlite3_column_int(row, 2)});
        });
        std::vector<std::pair<std::string, double>> due;
        slips.run({}, [&](sqlite3_stmt* row) {
            // A named day, or the slip's own date and the customer's days: close enough to the terms for a floor.
            std::string day = textOf(row, 3);
            if (day.empty()) {
                const auto found = terms.find(textOf(row, 2));
                day = textOf(row, 1);
                if (found != terms.end())
                    day += char('0' + found->second.days % 10);
            }
            const double rate = sqlite3_column_double(row, 7) == 0 ? 1 : sqlite3_column_double(row, 7);
            const double open =
                (sqlite3_column_double(row, 4) - sqlite3_column_double(row, 5) - sqlite3_column_double(row, 6)) * rate;
            if (day >= from && day <= to)
                due.emplace_back(day + textOf(row, 2) + textOf(row, 0), open);
        });
        commit.run();
        std::ranges::sort(due);
        benchmark::DoNotOptimize(due);
    }
}

constexpr int few = 5;
/// Of single runs, for a row whose runs on a busy machine spread by half their time: its median is then not thrown
/// by two slow runs of five.
constexpr int scattered = 15;

const Measure measures[] = {
    {"preview the sales by region of a year to the first page against bare SQLite doing what it needs", 3,
     [](auto& state) { previewingAYear(state, "pdayopl", outp::tradedate); }, firstPageByRegionBarely, few},
    // A figure: the floor takes the customer's days for the terms, which the report works out by its closing day.
    {"preview the expected receivables of a year to the first page against bare SQLite reading the open slips", 0,
     [](auto& state) { previewingAYear(state, "preceivei", dateColumn("duedate")); }, expectedReceivablesBarely, few},
    {"preview the salespeople's sales against returns of a year to the first page against a bare program costing "
     "the same lines in the file's order",
     1.5, [](auto& state) { previewingAYear(state, "psaledob", outp::tradedate); }, costSalespersonLinesBarely,
     scattered, Measure::Repetition::oneRun},
    {"preview the busiest salesperson's profit per customer of a year to the first page against a bare program "
     "costing the same lines in the file's order",
     1.5, [](auto& state) { previewingAYear(state, "psaltotc", outp::tradedate, busiestSalesperson()); },
     [](auto& state) { costCustomerLinesOfBarely(state, busiestSalesperson()); }, few},
};

} // namespace
} // namespace qnvex::bench
