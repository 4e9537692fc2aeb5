// The reports that add a year of lines up before their first page: each goods item's purchases, sales and their
// returns, the same as averages per month, the sales per goods category and each department's profit per month. Each
// is pressed at its form over a year and timed to its first page painted, against a bare SQLite program doing the
// same grouping over the same lines: the slips and the goods read once into hashes by their numbers, the lines read
// in the file's order in as many stretches of their ids at once as the program reads them in, each costed and added
// up by its key in a hash of its thread's, and the threads' groups then added together and put in the order of their
// keys.

#include "desk.h"
#include "firms.h"
#include "measure.h"

#include "core/settings/printing.h"
#include "schema/tables/outp.h"
#include "trade/amounts/analysis.h"

#include <sqlite3.h>

#include <cmath>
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

/// The year of today, which a report of a year takes first.
Period thisYear() {
    const Date today = Firm::large().session().today();
    return {Date(today.year(), 1, 1), Date(today.year(), 12, 31)};
}

/// Pressed at the form over the last twelve months, or over the year that it takes first, this one, to its first page.
void previewingAYear(benchmark::State& state, const QString& function, bool ofPeriod) {
    Desk desk(Firm::large(), function);
    if (ofPeriod) {
        const auto [first, last] = lastYear();
        desk.form().set(outp::tradedate, first);
        desk.form().set(rangeEnd(outp::tradedate), last);
    }
    previewing(state, desk);
}

/// What a line is added up under, of the line's columns and its slip's and goods item's.
struct Grouped {
    std::string key;
    double quantity = 0, sales = 0, cost = 0;
};

/// A table of lines: those of the period, with their slips' columns and whether its amounts count against the rest.
struct Lines {
    const char* table;
    /// tradeno and the columns that the key takes, of every slip; none for lines without slips to read.
    const char* slips;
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
    double scale; // of the amount decimals
};

std::string_view bytesOf(sqlite3_stmt* row, int column) {
    return {reinterpret_cast<const char*>(sqlite3_column_text(row, column)), size_t(sqlite3_column_bytes(row, column))};
}

/// A row kept of a hash's reading: the statement's columns as texts and numbers.
struct Kept {
    std::vector<std::string> texts;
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
        for (const Lines& table : tables) {
            const QByteArray sql = QByteArray(table.lines) + " AND rowid BETWEEN ?3 AND ?4";
            sqlite3_stmt* prepared = nullptr;
            if (sqlite3_prepare_v2(opened, sql.constData(), -1, &prepared, nullptr) != SQLITE_OK)
                throw Error(QString("bare SQLite: ") + sqlite3_errmsg(opened));
            lines_.emplace_back(prepared, sqlite3_finalize);
        }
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
    std::vector<std::shared_ptr<sqlite3_stmt>> lines_;
};

using Groups = std::unordered_map<std::string, Grouped>;

/// Every table's lines of the period added up by `keyOf`, the slips and goods read once beside them, and the lines of
/// each table in as many stretches of their ids at once as the program reads them in, each on a thread of its own.
void groupingBarely(benchmark::State& state, Period period, const std::vector<Lines>& tables, const char* goodsSql,
                    const KeyOf& keyOf) {
    Firm& firm = Firm::large();
    const BareFile& file = firm.bare();
    // The program's own cache.
    sqlite3_exec(file.handle(), "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
    const Settings& settings = firm.session().settings;
    const trade::AnalysisTax tax = trade::AnalysisTax::of(settings);
    const Rules rules{tax.withTax, tax.byGoods, settings[setting::zeroCostTakesAverage],
                      std::pow(10.0, firm.session().decimals().amount)};
    const QByteArray from = period.first.toIso().toUtf8(), to = period.second.toIso().toUtf8();
    const int threads = stretchesAtOnce();
    std::vector<Reader> readers;
    for (int thread = 0; thread < threads; ++thread)
        readers.emplace_back(file, tables);
    const Bare goods(file, goodsSql);
    std::vector<std::unique_ptr<Bare>> slips, ends;
    for (const Lines& table : tables) {
        slips.push_back(table.slips ? std::make_unique<Bare>(file, table.slips) : nullptr);
        ends.push_back(std::make_unique<Bare>(file, (QByteArray("SELECT (SELECT min(rowid) FROM ") + table.table +
                                                     "), (SELECT max(rowid) FROM " + table.table + ")")
                                                        .constData()));
    }
    const auto rounded = [&](double amount) { return std::round(amount * rules.scale) / rules.scale; };
    const Kept none;
    for (auto _ : state) {
        // goodno, cost, notaxmk and the columns that keys take.
        std::unordered_map<std::string, Kept> items;
        goods.run({}, [&](sqlite3_stmt* row) {
            Kept& item = items[std::string(bytesOf(row, 0))];
            item.cost = sqlite3_column_double(row, 1);
            item.untaxed = sqlite3_column_int(row, 2) != 0;
            for (int column = 3; column < sqlite3_column_count(row); ++column)
                item.texts.emplace_back(bytesOf(row, column));
        });
        std::vector<Groups> groups(static_cast<size_t>(threads));
        for (size_t table = 0; table < tables.size(); ++table) {
            const Lines& of = tables[table];
            std::unordered_map<std::string, Kept> heads;
            if (slips[table])
                slips[table]->run({}, [&](sqlite3_stmt* row) {
                    Kept& slip = heads[std::string(bytesOf(row, 0))];
                    slip.taxmark = sqlite3_column_int(row, 1);
                    for (int column = 2; column < sqlite3_column_count(row); ++column)
                        slip.texts.emplace_back(bytesOf(row, column));
                });
            sqlite3_int64 first = 0, last = -1;
            ends[table]->run({}, [&](sqlite3_stmt* row) {
                first = sqlite3_column_int64(row, 0);
                last = sqlite3_column_int64(row, 1);
            });
            const sqlite3_int64 each = (last - first) / threads + 1;
            const auto stretch = [&](int thread) {
                Groups& mine = groups[size_t(thread)];
                // A slip's lines come together, and its goods often repeat: each is looked up only when it changes.
                std::string number, code, key;
                const Kept* slip = nullptr;
                const Kept* item = nullptr;
                const sqlite3_int64 begins = first + each * thread;
                readers[size_t(thread)].run(table, from, to, {begins, begins + each - 1}, [&](sqlite3_stmt* row) {
                    if (bytesOf(row, 0) != number || !slip) {
                        number = bytesOf(row, 0);
                        const auto found = heads.find(number);
                        slip = found == heads.end() ? &none : &found->second;
                    }
                    if (bytesOf(row, 1) != code || !item) {
                        code = bytesOf(row, 1);
                        const auto found = items.find(code);
                        item = found == items.end() ? &none : &found->second;
                    }
                    key.clear();
                    keyOf(key, int(table), code, bytesOf(row, 2));
                    for (const std::string& text : slip->texts)
                        key.append(text).push_back('\0');
                    for (const std::string& text : item->texts)
                        key.append(text).push_back('\0');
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
                    double sales = quantity * price * rate;
                    double costs = quantity * cost * (inHome ? 1 : rate);
                    if (!of.purchased) {
                        constexpr double withTax = 1.05;
                        const bool taxed = !rules.byGoods || (item != &none && !item->untaxed);
                        if (!rules.withTax && slip->taxmark == 2 && taxed)
                            sales /= withTax;
                        if (rules.withTax && slip->taxmark == 1 && taxed)
                            sales *= withTax;
                        if (rules.withTax && taxed)
                            costs *= withTax;
                    }
                    Grouped& group = mine[key];
                    group.quantity += quantity;
                    group.sales += rounded(sales);
                    group.cost += rounded(costs);
                });
            };
            std::vector<std::thread> others;
            for (int thread = 1; thread < threads; ++thread)
                others.emplace_back(stretch, thread);
            stretch(0);
            for (std::thread& thread : others)
                thread.join();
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
    }
}

/// By goods item and by which of the four tables.
void movementsBarely(benchmark::State& state) {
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
         {.table = "opitem", .slips = "SELECT tradeno, taxmark FROM outp", .lines = salesLines},
         {.table = "obitem", .slips = "SELECT tradeno, taxmark FROM outback", .lines = returnLines, .returned = true}},
        "SELECT goodno, cost, notaxmk FROM goods",
        [](std::string& key, int table, std::string_view goods, std::string_view) {
            key.append(goods).push_back(char('0' + table));
        });
}

/// By the goods item's category, returns netted in.
void categoriesBarely(benchmark::State& state) {
    groupingBarely(
        state, lastYear(),
        {{.table = "opitem", .slips = "SELECT tradeno, taxmark FROM outp", .lines = salesLines},
         {.table = "obitem", .slips = "SELECT tradeno, taxmark FROM outback", .lines = returnLines, .returned = true}},
        "SELECT goodno, cost, notaxmk, kindno FROM goods",
        [](std::string&, int, std::string_view, std::string_view) {});
}

/// By the slip's department and the line's month, returns netted in.
void departmentsBarely(benchmark::State& state) {
    groupingBarely(state, thisYear(),
                   {{.table = "opitem", .slips = "SELECT tradeno, taxmark, deptno FROM outp", .lines = salesLines},
                    {.table = "obitem",
                     .slips = "SELECT tradeno, taxmark, deptno FROM outback",
                     .lines = returnLines,
                     .returned = true}},
                   "SELECT goodno, cost, notaxmk FROM goods",
                   [](std::string& key, int, std::string_view, std::string_view date) {
                       key.append(date.substr(0, 7)).push_back('\0');
                   });
}

constexpr int few = 5;

const Measure measures[] = {
    {"preview each goods item's purchases, sales and returns of a year to the first page against bare SQLite "
     "grouping the same lines",
     1.5, [](auto& state) { previewingAYear(state, "pginout", true); }, movementsBarely, few},
    {"preview each goods item's monthly averages of a year to the first page against bare SQLite grouping the same "
     "lines",
     1.5, [](auto& state) { previewingAYear(state, "pmoutavg", true); }, movementsBarely, few},
    {"preview the sales per goods category of a year to the first page against bare SQLite grouping the same lines",
     1.5, [](auto& state) { previewingAYear(state, "pgktot", true); }, categoriesBarely, few},
    {"preview each department's profit per month of a year to the first page against bare SQLite grouping the same "
     "lines",
     1.5, [](auto& state) { previewingAYear(state, "pydprof", false); }, departmentsBarely, few},
};

} // namespace
} // namespace qnvex::bench
