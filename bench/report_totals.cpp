// The reports that add a year of lines up before their first page: each goods item's purchases, sales and their
// returns, the same as averages per month, the sales per goods category over the last twelve months, and each
// department's profit per month over the last whole year. Each is pressed at its form over a year and timed to its
// first page painted, against a bare SQLite program doing the same grouping over the same lines: the slips and the
// goods read once into hashes by their numbers, the slips and then the lines read in the file's order in as many
// stretches of their ids at once as the program reads them in, each line costed exactly as the program's decimals cost
// it and added up by its key in a hash of its thread's, and the threads' groups then added together and put in the
// order of their keys. Each floor's groups are compared once with the rows that the program hands to its layout, so
// that a floor that misses a rule fails.

#include "desk.h"
#include "firms.h"
#include "measure.h"

#include "core/settings/printing.h"
#include "framework/kinds/report_form.h"
#include "reports/shared/months.h"
#include "schema/tables/outp.h"
#include "trade/amounts/analysis.h"

#include <sqlite3.h>

#include <cmath>
#include <map>
#include <thread>
#include <unordered_map>

namespace qnvex::bench {
namespace {

using Period = std::pair<Date, Date>;

/// The twelve months before this one.
Period lastYear() {
    const Date first = Firm::large().session().today().firstOfMonth();
    return {first.addMonths(-12), first.addDays(-1)};
}

/// The year before today's, whole: the year that a report of a year takes first, today's, may have begun days ago.
Period lastCalendarYear() {
    const int year = Firm::large().session().today().year() - 1;
    return {Date(year, 1, 1), Date(year, 12, 31)};
}

/// A report of a period over the last twelve months, or one of a year over the last whole one.
enum class Reach { period, year };

void setReach(Desk& desk, Reach reach) {
    if (reach == Reach::year)
        return desk.form().set(reports::yearNumber, desk.form().get(reports::yearNumber).toInt() - 1);
    const auto [first, last] = lastYear();
    desk.form().set(outp::tradedate, first);
    desk.form().set(rangeEnd(outp::tradedate), last);
}

/// Pressed at the form, to its first page.
void previewingAYear(benchmark::State& state, const QString& function, Reach reach) {
    Desk desk(Firm::large(), function);
    setReach(desk, reach);
    previewing(state, desk);
}

/// The rows that the form hands to its layout.
WorkTable gathered(const QString& function, Reach reach) {
    Desk desk(Firm::large(), function);
    setReach(desk, reach);
    return dynamic_cast<ReportForm&>(desk.form()).gather(ReportForm::Gathering::forLayout).rows;
}

/// What a line is added up under, of the line's columns and its slip's and goods item's.
struct Grouped {
    std::string key;
    double quantity = 0, sales = 0, cost = 0;
};

/// Of the period, by their keys.
using Groups = std::unordered_map<std::string, Grouped>;

/// A table of lines: those of the period, with their slips' columns and whether its amounts count against the rest.
struct Lines {
    const char* table;
    /// tradeno, taxmark and the columns that the key takes, of every slip, from `slipTable`; none for lines without
    /// slips to read.
    const char* slips;
    const char* slipTable = nullptr;
    /// tradeno, goodno, tradedate, tradeqty, saleprice, cost, exrate of the lines between ?1 and ?2, in the file's
    /// order.
    const char* lines;
    /// Purchases count at their price times their rate, untaxed.
    bool purchased = false;
    /// Its quantity negated and its cost from the goods where it has none, as the profit reports net returns in.
    bool returned = false;
};

constexpr const char* salesLines = "SELECT tradeno, goodno, tradedate, tradeqty, saleprice, cost, exrate FROM opitem "
                                   "WHERE +tradedate BETWEEN ?1 AND ?2 AND hmark <> 1";
constexpr const char* returnLines = "SELECT tradeno, goodno, tradedate, tradeqty, saleprice, cost, exrate FROM obitem "
                                    "WHERE +tradedate BETWEEN ?1 AND ?2";

/// What a line's key begins with, of its table's place among the others, its goods code and its date; the columns of
/// its slip after the number and the tax mark, and of its goods item after the tax mark, follow.
using KeyOf = std::function<void(std::string& key, int table, std::string_view goods, std::string_view date)>;

/// The firm's settings of costing, as the reports read them.
struct Rules {
    bool withTax, byGoods, fillsZeroCosts;
    int decimals; // of amounts
};

/// Amounts are worked out exactly, as the program's decimals do, in units of 10⁻¹¹: a quantity has three decimals,
/// and a price, a cost and a rate four each.
using Units = __int128;

constexpr double powersOfTen[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11};

Units unitsOf(double value, int decimals) {
    return Units(std::llround(value * powersOfTen[decimals]));
}

/// `units` times `times` by `by`, rounded half away from zero to the decimals.
template <typename Whole>
Whole roundedQuotient(Whole numerator, Whole divisor) {
    Whole quotient = numerator / divisor;
    const Whole remainder = numerator % divisor;
    if (2 * (remainder < 0 ? -remainder : remainder) >= divisor)
        quotient += numerator < 0 ? -1 : 1;
    return quotient;
}

double roundedAmount(Units units, int times, int by, int decimals) {
    const Units numerator = units * times;
    qint64 divisor = by;
    for (int place = decimals; place < 11; ++place)
        divisor *= 10;
    // Most amounts fit in 64 bits, whose division is several times quicker.
    constexpr Units fits = Units(1) << 62;
    const Units quotient = numerator > -fits && numerator < fits ? Units(roundedQuotient(qint64(numerator), divisor))
                                                                 : roundedQuotient(numerator, Units(divisor));
    return double(quotient) / powersOfTen[decimals];
}

std::string_view bytesOf(sqlite3_stmt* row, int column) {
    return {reinterpret_cast<const char*>(sqlite3_column_text(row, column)), size_t(sqlite3_column_bytes(row, column))};
}

/// A row of a hash's reading: the statement's columns that keys take, each followed by a zero byte, and its
/// numbers.
struct HashedRow {
    std::string texts;
    double cost = 0;
    bool untaxed = false;
    int taxmark = 0;
};

/// A plain connection of a thread's own to the bare copy that only reads, with the cache of the program's readers
/// beside its own connection, and its statements of the lines of each table.
class Reader {
public:
    Reader(const BareFile& file, const std::vector<Lines>& tables) : database_(file.reader()) {
        sqlite3* opened = database_.get();
        const auto prepare = [&](const QByteArray& sql) {
            sqlite3_stmt* prepared = nullptr;
            if (sqlite3_prepare_v2(opened, sql.constData(), -1, &prepared, nullptr) != SQLITE_OK)
                throw Error(QString("bare SQLite: ") + sqlite3_errmsg(opened));
            return std::shared_ptr<sqlite3_stmt>(prepared, sqlite3_finalize);
        };
        for (const Lines& table : tables) {
            lines_.push_back(prepare(QByteArray(table.lines) + " AND rowid BETWEEN ?3 AND ?4"));
            slips_.push_back(table.slips ? prepare(QByteArray(table.slips) + " WHERE rowid BETWEEN ?1 AND ?2")
                                         : nullptr);
        }
    }

    /// The slips of a table's lines, in the stretch of ids.
    void runSlips(size_t table, std::pair<sqlite3_int64, sqlite3_int64> ids,
                  const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* statement = slips_[table].get();
        sqlite3_bind_int64(statement, 1, ids.first);
        sqlite3_bind_int64(statement, 2, ids.second);
        while (sqlite3_step(statement) == SQLITE_ROW)
            row(statement);
        sqlite3_reset(statement);
    }

    /// The lines of a table between the two days, in the stretch of ids.
    void run(size_t table, const QByteArray& from, const QByteArray& to, std::pair<sqlite3_int64, sqlite3_int64> ids,
             const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* statement = lines_[table].get();
        sqlite3_bind_text(statement, 1, from.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(statement, 2, to.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(statement, 3, ids.first);
        sqlite3_bind_int64(statement, 4, ids.second);
        while (sqlite3_step(statement) == SQLITE_ROW)
            row(statement);
        sqlite3_reset(statement);
    }

private:
    BareConnection database_;
    std::vector<std::shared_ptr<sqlite3_stmt>> lines_, slips_;
};

/// Every table's lines of the period added up by `keyOf`, the slips and goods read once beside them, and the lines of
/// each table in as many stretches of their ids at once as the program reads them in, each on a thread of its own.
/// The groups are handed to `check` once, before they are timed, for it to compare them with the program's.
void groupingBarely(benchmark::State& state, Period period, const std::vector<Lines>& tables, const char* goodsSql,
                    const KeyOf& keyOf, const std::function<void(const Groups&)>& check) {
    Firm& firm = Firm::large();
    const BareFile& file = firm.bare();
    // The program's own cache.
    sqlite3_exec(file.handle(), "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
    const Settings& settings = firm.session().settings;
    const trade::AnalysisTax tax = trade::AnalysisTax::of(settings);
    const Rules rules{tax.withTax, tax.byGoods, settings[setting::zeroCostTakesAverage],
                      firm.session().decimals().amount};
    const QByteArray from = period.first.toIso().toUtf8(), to = period.second.toIso().toUtf8();
    const int threads = stretchesAtOnce();
    std::vector<Reader> readers;
    for (int thread = 0; thread < threads; ++thread)
        readers.emplace_back(file, tables);
    const Bare goods(file, goodsSql);
    std::vector<std::unique_ptr<Bare>> slipEnds, ends;
    const auto idsOf = [&](const char* table) {
        return std::make_unique<Bare>(
            file, (QByteArray("SELECT (SELECT min(rowid) FROM ") + table + "), (SELECT max(rowid) FROM " + table + ")")
                      .constData());
    };
    for (const Lines& table : tables) {
        slipEnds.push_back(table.slips ? idsOf(table.slipTable) : nullptr);
        ends.push_back(idsOf(table.table));
    }
    const HashedRow none;
    const auto endsOf = [](const Bare& ends) {
        std::pair<sqlite3_int64, sqlite3_int64> span{0, -1};
        ends.run({}, [&](sqlite3_stmt* row) { span = {sqlite3_column_int64(row, 0), sqlite3_column_int64(row, 1)}; });
        return span;
    };
    const auto grouping = [&] {
        // goodno, cost, notaxmk and the columns that keys take.
        std::unordered_map<std::string, HashedRow> items;
        goods.run({}, [&](sqlite3_stmt* row) {
            HashedRow& item = items[std::string(bytesOf(row, 0))];
            item.cost = sqlite3_column_double(row, 1);
            item.untaxed = sqlite3_column_int(row, 2) != 0;
            for (int column = 3; column < sqlite3_column_count(row); ++column)
                item.texts.append(bytesOf(row, column)).push_back('\0');
        });
        std::vector<Groups> groups(static_cast<size_t>(threads));
        for (size_t table = 0; table < tables.size(); ++table) {
            const Lines& of = tables[table];
            // Read in stretches at once, each into a hash of its own, which a line's slip is looked for in.
            std::vector<std::unordered_map<std::string, HashedRow>> heads(static_cast<size_t>(threads));
            if (slipEnds[table]) {
                const auto [firstSlip, lastSlip] = endsOf(*slipEnds[table]);
                const sqlite3_int64 eachSlips = (lastSlip - firstSlip) / threads + 1;
                onThreads(threads, [&](int thread) {
                    const sqlite3_int64 begins = firstSlip + eachSlips * thread;
                    std::unordered_map<std::string, HashedRow>& mine = heads[size_t(thread)];
                    readers[size_t(thread)].runSlips(table, {begins, begins + eachSlips - 1}, [&](sqlite3_stmt* row) {
                        HashedRow& slip = mine[std::string(bytesOf(row, 0))];
                        slip.taxmark = sqlite3_column_int(row, 1);
                        for (int column = 2; column < sqlite3_column_count(row); ++column)
                            slip.texts.append(bytesOf(row, column)).push_back('\0');
                    });
                });
            }
            const auto [first, last] = endsOf(*ends[table]);
            const sqlite3_int64 each = (last - first) / threads + 1;
            const auto stretch = [&](int thread) {
                Groups& mine = groups[size_t(thread)];
                // A slip's lines come together, and its goods often repeat: each is looked up only when it changes.
                std::string number, code, key;
                const HashedRow* slip = nullptr;
                const HashedRow* item = nullptr;
                const sqlite3_int64 begins = first + each * thread;
                readers[size_t(thread)].run(table, from, to, {begins, begins + each - 1}, [&](sqlite3_stmt* row) {
                    if (bytesOf(row, 0) != number || !slip) {
                        number = bytesOf(row, 0);
                        slip = &none;
                        for (const auto& part : heads)
                            if (const auto found = part.find(number); found != part.end()) {
                                slip = &found->second;
                                break;
                            }
                    }
                    if (bytesOf(row, 1) != code || !item) {
                        code = bytesOf(row, 1);
                        const auto found = items.find(code);
                        item = found == items.end() ? &none : &found->second;
                    }
                    key.clear();
                    keyOf(key, int(table), code, bytesOf(row, 2));
                    key.append(slip->texts).append(item->texts);
                    double quantity = sqlite3_column_double(row, 3);
                    const double price = sqlite3_column_double(row, 4);
                    double cost = sqlite3_column_double(row, 5);
                    const double rate = sqlite3_column_double(row, 6) == 0 ? 1 : sqlite3_column_double(row, 6);
                    bool inHome = false;
                    if (of.returned)
                        quantity = -quantity;
                    if (!of.purchased && cost == 0 && (of.returned || rules.fillsZeroCosts) && item != &none) {
                        cost = item->cost;
                        inHome = true;
                    }
                    const Units quantityUnits = unitsOf(quantity, 3), rateUnits = unitsOf(rate, 4);
                    const Units sales = quantityUnits * unitsOf(price, 4) * rateUnits;
                    const Units costs = quantityUnits * unitsOf(cost, 4) * (inHome ? unitsOf(1, 4) : rateUnits);
                    // Without the tax, a price that includes it is divided by 1.05; with it, one to which it is added
                    // is multiplied by 1.05, and so is every cost.
                    int salesTimes = 1, salesBy = 1, costTimes = 1;
                    if (!of.purchased) {
                        const bool taxed = !rules.byGoods || (item != &none && !item->untaxed);
                        if (!rules.withTax && slip->taxmark == 2 && taxed)
                            salesTimes = 100, salesBy = 105;
                        if (rules.withTax && slip->taxmark == 1 && taxed)
                            salesTimes = 105, salesBy = 100;
                        if (rules.withTax && taxed)
                            costTimes = 105;
                    }
                    Grouped& group = mine[key];
                    group.quantity += quantity;
                    group.sales += roundedAmount(sales, salesTimes, salesBy, rules.decimals);
                    group.cost += roundedAmount(costs, costTimes, costTimes == 1 ? 1 : 100, rules.decimals);
                });
            };
            onThreads(threads, stretch);
        }
        Groups& all = groups.front();
        for (size_t thread = 1; thread < groups.size(); ++thread)
            for (const auto& [key, group] : groups[thread]) {
                Grouped& sum = all[key];
                sum.quantity += group.quantity;
                sum.sales += group.sales;
                sum.cost += group.cost;
            }
        std::vector<const Grouped*> ordered;
        for (auto& [key, group] : all) {
            group.key = key;
            ordered.push_back(&group);
        }
        std::ranges::sort(ordered, {}, [](const Grouped* group) { return std::string_view(group->key); });
        benchmark::DoNotOptimize(ordered);
        return std::move(all);
    };
    if (check)
        check(grouping());
    for (auto _ : state)
        benchmark::DoNotOptimize(grouping());
}

/// Quantities and amounts as the reports print them.
bool same(double a, const Decimal& b) {
    return std::abs(a - b.toDouble()) < 0.0005;
}

/// Throws where a group of the floor and the program's row of the same key differ, or where either has one that the
/// other lacks: `rowsOf` gives the floor's groups as the program's rows, by the key that both print, each with its
/// figures by column.
using Figures = std::map<QString, std::map<QString, double>>;

void expectTheProgramsRows(const char* report, const Figures& floor, const WorkTable& program, const ColumnDef& key) {
    if (program.size() == 0)
        throw Error(QString(report) + ": the program gathered no rows");
    size_t met = 0;
    for (const Row& row : program) {
        const QString code = row.value(key.name).toText();
        const auto found = floor.find(code);
        for (const auto& [column, figure] : found == floor.end() ? std::map<QString, double>() : found->second)
            if (!same(figure, row.value(column).toDecimal()))
                throw Error(QString("%1: bare SQLite has %2 for %3 of %4, the program %5")
                                .arg(report)
                                .arg(figure, 0, 'f', 4)
                                .arg(column, code, row.value(column).toText()));
        if (found == floor.end()) {
            for (const Value& value : row.values())
                if (value.is<Decimal>() && !value.toDecimal().isZero())
                    throw Error(QString("%1: bare SQLite has nothing of %2").arg(report, code));
            continue;
        }
        ++met;
    }
    if (met != floor.size())
        throw Error(QString("%1: bare SQLite has %2 rows, the program %3").arg(report).arg(floor.size()).arg(met));
}

QString textIn(std::string_view key) {
    return QString::fromUtf8(key.data(), qsizetype(key.size()));
}

/// By goods item and by which of the four tables.
void movementsBarely(benchmark::State& state) {
    static bool checked = false;
    groupingBarely(
        state, lastYear(),
        {{.table = "ipitem",
          .slips = nullptr,
          .lines = "SELECT tradeno, goodno, tradedate, tradeqty, saleprice, 0, exrate FROM ipitem "
                   "WHERE +tradedate BETWEEN ?1 AND ?2 AND hmark <> 1",
          .purchased = true},
         {.table = "ibitem",
          .slips = nullptr,
          .lines = "SELECT tradeno, goodno, tradedate, tradeqty, saleprice, 0, exrate FROM ibitem "
                   "WHERE +tradedate BETWEEN ?1 AND ?2",
          .purchased = true},
         {.table = "opitem", .slips = "SELECT tradeno, taxmark FROM outp", .slipTable = "outp", .lines = salesLines},
         {.table = "obitem", .slips = "SELECT tradeno, taxmark FROM outback", .slipTable = "outback", .lines = returnLines, .returned = true}},
        "SELECT goodno, cost, notaxmk FROM goods",
        [](std::string& key, int table, std::string_view goods, std::string_view) {
            key.append(goods).push_back(char('0' + table));
        },
        std::exchange(checked, true) ? std::function<void(const Groups&)>() : [](const Groups& groups) {
            // Bought, sent back, sold and taken back, as the movements report prints them of each goods item.
            constexpr const char* columns[][2] = {{"iqty", "iamount"}, {"ibqty", "ibamount"}, {"oqty", "oamount"},
                                                  {"obqty", "obamount"}};
            Figures floor;
            for (const auto& [key, group] : groups) {
                const int table = key.back() - '0';
                const auto& [quantity, amount] = columns[table];
                // What comes back is printed as it came, not as it nets the sales.
                const int sign = table == 3 ? -1 : 1;
                auto& figures = floor[textIn(std::string_view(key).substr(0, key.size() - 1))];
                figures[quantity] += sign * group.quantity;
                figures[amount] += sign * group.sales;
            }
            expectTheProgramsRows("each goods item's purchases, sales and returns", floor,
                                  gathered("pginout", Reach::period), textColumn("goodno", 20));
        });
}

/// By the goods item's category, returns netted in.
void categoriesBarely(benchmark::State& state) {
    static bool checked = false;
    groupingBarely(
        state, lastYear(),
        {{.table = "opitem", .slips = "SELECT tradeno, taxmark FROM outp", .slipTable = "outp", .lines = salesLines},
         {.table = "obitem", .slips = "SELECT tradeno, taxmark FROM outback", .slipTable = "outback", .lines = returnLines, .returned = true}},
        "SELECT goodno, cost, notaxmk, kindno FROM goods", [](std::string&, int, std::string_view, std::string_view) {},
        std::exchange(checked, true) ? std::function<void(const Groups&)>() : [](const Groups& groups) {
            Figures floor;
            for (const auto& [key, group] : groups) {
                auto& figures = floor[textIn(std::string_view(key).substr(0, key.find('\0')))];
                figures["tradeqty"] += group.quantity;
                figures["saleprice"] += group.sales;
            }
            expectTheProgramsRows("the sales per goods category", floor, gathered("pgktot", Reach::period),
                                  textColumn("kindno", 25));
        });
}

/// By the slip's department and the line's month, returns netted in.
void departmentsBarely(benchmark::State& state) {
    static bool checked = false;
    groupingBarely(
        state, lastCalendarYear(),
        {{.table = "opitem", .slips = "SELECT tradeno, taxmark, deptno FROM outp", .slipTable = "outp", .lines = salesLines},
         {.table = "obitem",
          .slips = "SELECT tradeno, taxmark, deptno FROM outback",
          .slipTable = "outback",
          .lines = returnLines,
          .returned = true}},
        "SELECT goodno, cost, notaxmk FROM goods",
        [](std::string& key, int, std::string_view, std::string_view date) {
            key.append(date.substr(0, 7)).push_back('\0');
        },
        std::exchange(checked, true) ? std::function<void(const Groups&)>() : [](const Groups& groups) {
            // The profit of each month, and the year's sales.
            Figures floor;
            for (const auto& [key, group] : groups) {
                const std::string_view month = std::string_view(key).substr(5, 2);
                const std::string_view rest = std::string_view(key).substr(8);
                auto& figures = floor[textIn(rest.substr(0, rest.find('\0')))];
                figures[reports::monthColumns[size_t(std::stoi(std::string(month)) - 1)].name.toString()] +=
                    group.sales - group.cost;
                figures["amount"] += group.sales;
            }
            expectTheProgramsRows("each department's profit per month", floor, gathered("pydprof", Reach::year),
                                  outp::deptno);
        });
}

/// Repetitions of what takes a few tenths of a second on four threads, which a busy machine holds up now and then: the
/// median of nine is not moved by four of them.
constexpr int few = 9;

const Measure measures[] = {
    {"preview each goods item's purchases, sales and returns of a year to the first page against bare SQLite "
     "grouping the same lines",
     1.5, [](auto& state) { previewingAYear(state, "pginout", Reach::period); }, movementsBarely, few},
    {"preview each goods item's monthly averages of a year to the first page against bare SQLite grouping the same "
     "lines",
     1.5, [](auto& state) { previewingAYear(state, "pmoutavg", Reach::period); }, movementsBarely, few},
    {"preview the sales per goods category of a year to the first page against bare SQLite grouping the same lines",
     1.5, [](auto& state) { previewingAYear(state, "pgktot", Reach::period); }, categoriesBarely, few},
    {"preview each department's profit per month of a year to the first page against bare SQLite grouping the same "
     "lines",
     1.5, [](auto& state) { previewingAYear(state, "pydprof", Reach::year); }, departmentsBarely, few},
};

} // namespace
} // namespace qnvex::bench
