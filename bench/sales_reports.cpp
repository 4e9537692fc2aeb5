// What the sales reports work out, against bare SQLite reading the same lines: the period sales details of a month,
// read to their last line, the report form's own run from its criteria. The customers ranked by their profit over a
// year are measured with the profit per customer, which is the same run (long_periods.cpp). The previews of the period
// sales details, to their first page, are measured against bare SQLite doing what that page needs: counting the lines,
// reading the first of them with the names that they print, and adding up the slips' totals; on the server, a month's
// against bare statements over the store's own connection.

#include "desk.h"
#include "firms.h"
#include "measure.h"
#include "sales_form.h"

#include "core/output/output.h"
#include "framework/kinds/report_form.h"
#include "platform/store/connection.h"
#include "schema/tables/outp.h"

#include <sqlite3.h>

#include <cmath>
#include <malloc.h>

#include <map>
#include <set>
#include <unordered_map>

namespace qnvex::bench {
namespace {

/// From the first of the month `monthsBack` months before today's to the last day of last month.
std::pair<Date, Date> monthsBefore(int monthsBack) {
    const Date first = Firm::large().session().today().firstOfMonth();
    return {first.addMonths(-monthsBack), first.addDays(-1)};
}

/// The form with the period as its criteria.
void setPeriod(Desk& desk, const ColumnDef& date, std::pair<Date, Date> period) {
    desk.form().set(date, period.first);
    desk.form().set(rangeEnd(date), period.second);
}

/// The form's run, and every part of the stream that it hands to its layout read in order, each let go when the next
/// is read.
void readingAll(benchmark::State& state, const QString& function, std::pair<Date, Date> period) {
    Desk desk(Firm::large(), function);
    setPeriod(desk, outp::tradedate, period);
    auto& report = dynamic_cast<ReportForm&>(desk.form());
    for (auto _ : state) {
        const Report gathered = report.gather(ReportForm::Gathering::forLayout);
        for (RowStream::Part part{.next = {}}; !part.isLast;)
            benchmark::DoNotOptimize(part = gathered.stream->read(part.next));
    }
}

/// The large firm's period sales details of a year, as their form hands them to the layout.
Report aYearOfSales(Desk& desk) {
    setPeriod(desk, outp::tradedate, monthsBefore(12));
    return dynamic_cast<ReportForm&>(desk.form()).gather(ReportForm::Gathering::forLayout);
}

/// Pressed at the form, to the first page painted in the previewer.
void previewingSales(benchmark::State& state, std::pair<Date, Date> period, Firm& firm = Firm::large()) {
    Desk desk(firm, "pdayo");
    if (desk.form().session.isOnServer() == firm.serverLogin().database.isEmpty())
        throw Error("the report is not where the firm keeps its books");
    setPeriod(desk, outp::tradedate, period);
    previewing(state, desk);
}

/// Each line of the month that the report lists, all but the openings that the history tables carry, with the slip
/// columns that the line layout prints, in date order.
constexpr const char* monthSql = R"(
    SELECT opitem.tradedate, opitem.tradeno, opitem.btype, opitem.ctmno, outp.salesno, outp.recpno, opitem.goodno,
           opitem.tradeqty, opitem.unit, opitem.curtype, opitem.saleprice, opitem.exrate, outp.tax, opitem.rem
    FROM opitem LEFT JOIN outp ON outp.tradeno = opitem.tradeno
    WHERE opitem.tradedate BETWEEN $1 AND $2 AND opitem.hmark <> 1
    ORDER BY opitem.tradedate, opitem.tradeno, opitem.btype)";

/// What a reading of the period's lines comes to, by which the floor's reading is checked against the program's.
struct LinesRead {
    size_t lines = 0, ofSlips = 0; // in all, and those whose slip was found
    double quantity = 0, prices = 0;
};

/// The same lines and slip columns as `monthSql` read as the best bare program would: the slips of the period once into
/// a hash by their numbers, then the lines in date order, each finding its slip there.
class LinesApart {
public:
    LinesApart(const BareFile& file, std::pair<Date, Date> period)
        : slips_(file, "SELECT tradeno, salesno, recpno, tax FROM outp WHERE tradedate BETWEEN $1 AND $2"),
          lines_(file, R"(
            SELECT tradedate, tradeno, btype, ctmno, goodno, tradeqty, unit, curtype, saleprice, exrate, rem FROM opitem
            WHERE tradedate BETWEEN $1 AND $2 AND hmark <> 1 ORDER BY tradedate, tradeno, btype)"),
          first_(period.first.toIso().toUtf8()), last_(period.second.toIso().toUtf8()) {}

    LinesRead operator()() const {
        struct Slip {
            std::string salesperson, invoice;
            double tax;
        };
        std::unordered_map<std::string, Slip> found;
        slips_.run({first_.constData(), last_.constData()}, [&](sqlite3_stmt* row) {
            found.emplace(textOf(row, 0), Slip{textOf(row, 1), textOf(row, 2), sqlite3_column_double(row, 3)});
        });
        // Each line's every column is fetched, texts as their bytes and numbers as numbers, and its slip's columns
        // from the hash, as the report must have them all.
        LinesRead read;
        size_t bytes = 0;
        double sum = 0;
        std::string number;
        lines_.run({first_.constData(), last_.constData()}, [&](sqlite3_stmt* row) {
            for (int column = 0; column < 11; ++column) {
                if (column == 5 || column == 8 || column == 9) { // tradeqty, saleprice, exrate
                    const double figure = sqlite3_column_double(row, column);
                    (column == 5 ? read.quantity : column == 8 ? read.prices : sum) += figure;
                    continue;
                }
                const unsigned char* const cell = sqlite3_column_text(row, column);
                bytes += size_t(sqlite3_column_bytes(row, column)) + (cell ? *cell : 0);
            }
            ++read.lines;
            number.assign(reinterpret_cast<const char*>(sqlite3_column_text(row, 1)),
                          size_t(sqlite3_column_bytes(row, 1)));
            if (const auto slip = found.find(number); slip != found.end()) {
                ++read.ofSlips;
                bytes += slip->second.salesperson.size() + slip->second.invoice.size();
                sum += slip->second.tax;
            }
        });
        benchmark::DoNotOptimize(bytes);
        benchmark::DoNotOptimize(sum);
        return read;
    }

private:
    Bare slips_, lines_;
    QByteArray first_, last_;
};

/// The program's lines of the period, read to the last as its form hands them to the layout.
LinesRead programsLines(std::pair<Date, Date> period) {
    Desk desk(Firm::large(), "pdayo");
    setPeriod(desk, outp::tradedate, period);
    const Report gathered = dynamic_cast<ReportForm&>(desk.form()).gather(ReportForm::Gathering::forLayout);
    LinesRead read;
    for (RowStream::Part part{.next = {}}; !part.isLast;) {
        part = gathered.stream->read(part.next);
        for (const Row& row : part.rows) {
            ++read.lines;
            read.ofSlips += row.value("salesno").isNull() ? 0 : 1;
            read.quantity += row.value("tradeqty").toDecimal().toDouble();
            read.prices += row.value("saleprice").toDecimal().toDouble();
        }
    }
    return read;
}

void readingApartBarely(benchmark::State& state, std::pair<Date, Date> period) {
    // Of the firm's file as it stands, as the program reads it: other measures issue the month's invoices.
    const BareFile& file = Firm::large().bareInPlace();
    // Once for each period.
    static std::set<std::pair<Date, Date>> checked;
    if (checked.insert(period).second) {
        const LinesRead floor = LinesApart(file, period)(), program = programsLines(period);
        const auto differs = [](double a, double b) { return std::abs(a - b) >= 0.0005 * std::max(1.0, std::abs(a)); };
        if (floor.lines != program.lines || floor.ofSlips != program.ofSlips ||
            differs(floor.quantity, program.quantity) || differs(floor.prices, program.prices))
            throw Error(QString("the period's lines: bare SQLite reads %1 lines, %2 of slips, quantities of %3 and "
                                "prices of %4; the program %5, %6, %7 and %8")
                            .arg(floor.lines)
                            .arg(floor.ofSlips)
                            .arg(floor.quantity, 0, 'f', 3)
                            .arg(floor.prices, 0, 'f', 3)
                            .arg(program.lines)
                            .arg(program.ofSlips)
                            .arg(program.quantity, 0, 'f', 3)
                            .arg(program.prices, 0, 'f', 3));
    }
    const LinesApart reading(file, period);
    for (auto _ : state)
        benchmark::DoNotOptimize(reading());
}

/// What the first page of the period sales details needs: how many lines there are, the first thousand of them, whose
/// widths the columns take, with the customer's and the goods' names that the layout prints of them, each name read
/// once, and the period's totals of the slips, each slip's amount and tax by its rate.
void firstPageBarely(benchmark::State& state, std::pair<Date, Date> period) {
    const BareFile& file = Firm::large().bare();
    const Bare counted(file, "SELECT count(*) FROM opitem WHERE tradedate BETWEEN $1 AND $2 AND hmark <> 1");
    const Bare first(file, (monthSql + std::string(" LIMIT 1000")).c_str());
    const Bare customer(file, "SELECT ctmname FROM ctm WHERE ctmno = $1 LIMIT 1");
    const Bare goods(file, "SELECT goodname, unit FROM goods WHERE goodno = $1 LIMIT 1");
    const Bare slips(file, "SELECT amount, tax, exrate FROM outp WHERE tradedate BETWEEN $1 AND $2 AND hmark <> 1");
    // One reading of the file for all of it, rather than a lock and a look at the file's header for each name.
    const Bare begin(file, "BEGIN"), commit(file, "COMMIT");
    const QByteArray from = period.first.toIso().toUtf8(), to = period.second.toIso().toUtf8();
    for (auto _ : state) {
        begin.run();
        double amount = 0, tax = 0;
        slips.run({from.constData(), to.constData()}, [&](sqlite3_stmt* row) {
            const double rate = sqlite3_column_double(row, 2) == 0 ? 1 : sqlite3_column_double(row, 2);
            amount += sqlite3_column_double(row, 0) * rate;
            tax += std::round(sqlite3_column_double(row, 1) * rate);
        });
        counted.run({from.constData(), to.constData()});
        size_t bytes = 0;
        double figures = 0;                     // the lines' numbers, read as numbers
        std::map<std::string, size_t> names[2]; // of the customers, of the goods, in the order of their indexes
        first.run({from.constData(), to.constData()}, [&](sqlite3_stmt* row) {
            for (int column = 0; column < sqlite3_column_count(row); ++column)
                if (const int type = sqlite3_column_type(row, column); type == SQLITE_INTEGER || type == SQLITE_FLOAT)
                    figures += sqlite3_column_double(row, column);
                else
                    bytes += size_t(sqlite3_column_bytes(row, column));
            names[0].try_emplace(textOf(row, 3));
            names[1].try_emplace(textOf(row, 6));
        });
        for (int table = 0; table < 2; ++table)
            for (auto& [code, found] : names[table])
                (table == 0 ? customer : goods).run({code.c_str()}, [&](sqlite3_stmt* row) {
                    found =
                        size_t(sqlite3_column_bytes(row, 0)) + size_t(table == 1 ? sqlite3_column_bytes(row, 1) : 0);
                });
        commit.run();
        benchmark::DoNotOptimize(amount + tax + figures);
        benchmark::DoNotOptimize(bytes);
        benchmark::DoNotOptimize(names);
    }
}

/// The month on the server, pressed at the form, which takes the books there by the firm's data route.
void previewingOnServer(benchmark::State& state) {
    if (Firm* firm = firmOnServer(state))
        previewingSales(state, monthsBefore(1), *firm);
}

/// The same first page over the store's own connection to the server, as the best bare program asks for it there,
/// where each statement is a round trip: in one reading that takes its turn as the store's readings take it, the
/// slips' totals, the count, the first thousand lines with their slips' columns, and the names of their customers and
/// goods in one statement each.
void firstPageOnServerBarely(benchmark::State& state) {
    Firm* firm = firmOnServer(state);
    if (!firm)
        return;
    Store& store = firm->session().onServer().store;
    Connection& connection = store.connection();
    const Value from = monthsBefore(1).first, to = monthsBefore(1).second;
    const auto statement = [&](std::string text) {
        for (size_t at = 0; (at = text.find('$', at)) != std::string::npos;)
            text.replace(at, 2, "?");
        return Sql{std::move(text), {from, to}};
    };
    const Sql slips =
        statement("SELECT amount, tax, exrate FROM outp WHERE tradedate BETWEEN $1 AND $2 AND hmark <> 1");
    const Sql counted = statement("SELECT count(*) FROM opitem WHERE tradedate BETWEEN $1 AND $2 AND hmark <> 1");
    const Sql first = statement(monthSql + std::string(" LIMIT 1000"));
    for (auto _ : state) {
        Transaction reading(store, Transaction::Mode::read);
        Decimal figures;
        qsizetype bytes = 0;
        connection.query(slips, [&](std::span<const Value> row) {
            const Decimal rate = row[2].toDecimal().isZero() ? Decimal(1) : row[2].toDecimal();
            figures += row[0].toDecimal() * rate + (row[1].toDecimal() * rate).rounded(0);
        });
        connection.query(counted, [&](std::span<const Value> row) { figures += row[0].toDecimal(); });
        std::set<QString> names[2]; // the codes of the customers and of the goods
        connection.query(first, [&](std::span<const Value> row) {
            for (const Value& value : row)
                value.is<Decimal>() ? void(figures += value.toDecimal()) : void(bytes += value.toText().size());
            names[0].insert(row[3].toText());
            names[1].insert(row[6].toText());
        });
        const auto name = [&](std::span<const Value> row) { bytes += row[1].toText().size(); };
        for (const auto& [table, codes] : {std::pair("SELECT ctmno, ctmname FROM ctm WHERE ctmno IN ", &names[0]),
                                           {"SELECT goodno, goodname, unit FROM goods WHERE goodno IN ", &names[1]}}) {
            Sql sql{table};
            connection.query(listOf(sql, std::vector(codes->begin(), codes->end())), name);
        }
        reading.commit();
        benchmark::DoNotOptimize(figures);
        benchmark::DoNotOptimize(bytes);
    }
}

/// The year's pages laid out afresh for each repetition, untimed, and then `work` done on them.
void onPagesOfAYear(benchmark::State& state, const std::function<void(report::PageSource&)>& work) {
    Desk desk(Firm::large(), "pdayo");
    const Report report = aYearOfSales(desk);
    for (auto _ : state) {
        std::unique_ptr<report::PageSource> pages;
        untimed(state, [&] { pages = layOutPages(Firm::large().session(), report); });
        work(*pages);
    }
}

/// The year's preview as it stands once its first page is shown, and then 最後一頁 pressed: the count, and the last
/// page.
void lastPageOfAYear(benchmark::State& state) {
    onPagesOfAYear(state, [](report::PageSource& pages) {
        while (pages.layOutFurther(500)) {
        }
        if (!pages.page(*pages.count() - 1))
            throw Error("the last page is missing");
    });
}

/// Every page of the same year laid out in order once its first page is shown, as a printer takes them.
void everyPageOfAYear(benchmark::State& state) {
    onPagesOfAYear(state, [](report::PageSource& pages) {
        for (int page = 1; pages.page(page); ++page) {
        }
    });
}

constexpr int few = 5;
/// Of single runs, each from the caches emptied, on both sides: the floor's run, under a tenth of a second, had been
/// timed as the mean of two, the second finding the month in the caches that the first had filled, against the
/// program's one run from emptied caches.
constexpr int singleRuns = 15;

const Measure measures[] = {
    {"read the period sales details of a month to their last line against bare SQLite reading the same lines apart", 2,
     [](auto& state) { readingAll(state, "pdayo", monthsBefore(1)); },
     [](auto& state) { readingApartBarely(state, monthsBefore(1)); }, singleRuns, Measure::Repetition::oneRun},
    {"preview the period sales details of a year to the first page against bare SQLite doing what it needs", 2,
     [](auto& state) { previewingSales(state, monthsBefore(12)); },
     [](auto& state) { firstPageBarely(state, monthsBefore(12)); }, few},
    {"preview the period sales details of a month to the first page against bare SQLite doing what it needs", 3,
     [](auto& state) { previewingSales(state, monthsBefore(1)); },
     [](auto& state) { firstPageBarely(state, monthsBefore(1)); }, few},
    {"show the last page of a year of the period sales details against laying out every page of it", 0.8,
     lastPageOfAYear, everyPageOfAYear, few},
    {"show the last page of a year of the period sales details against bare SQLite reading the year's lines apart", 3,
     lastPageOfAYear, [](auto& state) { readingApartBarely(state, monthsBefore(12)); }, few},
    {"preview the period sales details of a month to the first page on the server against bare statements over the "
     "same connection doing what it needs",
     3, previewingOnServer, firstPageOnServerBarely, few},
    {"preview the period sales details of a month to the first page on the server against the same on the file", 3,
     previewingOnServer, [](auto& state) { previewingSales(state, monthsBefore(1)); }, few},
    {"preview the period sales details of a month to the first page, large firm against small", 0,
     [](auto& state) { previewingSales(state, monthsBefore(1)); },
     [](auto& state) { previewingSales(state, monthsBefore(1), Firm::small()); }, few},
};

} // namespace

double peakMemoryPreviewingAYearOfSales() {
    forgetPeakMemory();
    Desk desk(Firm::large(), "pdayo");
    setPeriod(desk, outp::tradedate, monthsBefore(12));
    desk.press(Qt::Key_V, Qt::AltModifier);
    if (desk.previewsShown == 0)
        throw Error("the previewer did not open");
    return peakMemory();
}

double memoryLayingOutAYearOfSales() {
    Desk desk(Firm::large(), "pdayo");
    const Report report = aYearOfSales(desk);
    // What the gathering let go would otherwise be taken again unseen, and the layout's own memory look smaller.
    malloc_trim(0);
    forgetPeakMemory();
    const double before = peakMemory();
    // Every page once, in order, as the count and a printer take them, and then the last and a middle one again.
    const std::unique_ptr<report::PageSource> pages = layOutPages(Firm::large().session(), report);
    for (int page = 0; pages->page(page); ++page) {
    }
    pages->page(*pages->count() - 1);
    pages->page(*pages->count() / 2);
    return peakMemory() - before;
}

} // namespace qnvex::bench
