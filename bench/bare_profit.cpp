// What the profit reports work out, as the best bare program would: the year's sales and return lines read in the
// file's order in stretches at once, on as many threads as the program reads them, each line costed from its slip
// and its goods item, found in hashes read once, and added up by its key in a hash of its thread's; the threads'
// totals are then added together and put in the order of their keys' bytes.

#include "bare_profit.h"
#include "firms.h"

#include "core/settings/printing.h"
#include "platform/store/store.h"
#include "trade/amounts/analysis.h"

#include <sqlite3.h>

#include <cmath>
#include <thread>
#include <unordered_map>

namespace qnvex::bench {
namespace {

/// A plain connection of a thread's own to the bare copy, as the program's readers beside its own connection are.
class Reader {
public:
    explicit Reader(const BareFile& file) : database_(file.reader()) {}

    /// Each row of the statement, bound to the texts and numbers given.
    void run(const char* sql, const std::vector<std::variant<sqlite3_int64, const char*>>& values,
             const std::function<void(sqlite3_stmt*)>& row) {
        auto& prepared = statements_[sql];
        if (!prepared) {
            sqlite3_stmt* made = nullptr;
            if (sqlite3_prepare_v2(database_.get(), sql, -1, &made, nullptr) != SQLITE_OK)
                throw Error(QString("bare SQLite: ") + sqlite3_errmsg(database_.get()));
            prepared.reset(made, sqlite3_finalize);
        }
        sqlite3_stmt* statement = prepared.get();
        for (int index = 0; const auto& value : values) {
            if (const auto* number = std::get_if<sqlite3_int64>(&value))
                sqlite3_bind_int64(statement, ++index, *number);
            else
                sqlite3_bind_text(statement, ++index, std::get<const char*>(value), -1, SQLITE_STATIC);
        }
        while (sqlite3_step(statement) == SQLITE_ROW)
            row(statement);
        sqlite3_reset(statement);
    }

private:
    BareConnection database_;
    std::unordered_map<const char*, std::shared_ptr<sqlite3_stmt>> statements_;
};

struct Sums {
    double quantity = 0, sales = 0, cost = 0;

    void add(const Sums& more) {
        quantity += more.quantity;
        sales += more.sales;
        cost += more.cost;
    }
};

struct GoodsItem {
    double cost;
    bool untaxed;
};

using Totals = std::unordered_map<std::string, Sums>;

/// The firm's settings of costing, as the reports read them.
struct Rules {
    bool withTax, byGoods, fillsZeroCosts;
    double scale; // of the amount decimals
};

double rounded(double amount, const Rules& rules) {
    return std::round(amount * rules.scale) / rules.scale;
}

/// A line's amounts under the line amount rule of the analyses.
void cost(Sums& line, double price, double cost, double rate, bool costInHome, int taxmark, const GoodsItem* goods,
          const Rules& rules) {
    constexpr double withTax = 1.05;
    rate = rate == 0 ? 1 : rate;
    const bool taxed = !rules.byGoods || (goods && !goods->untaxed);
    double sales = line.quantity * price * rate;
    double costs = line.quantity * cost * (costInHome ? 1 : rate);
    if (!rules.withTax) {
        if (taxmark == 2 && taxed)
            sales /= withTax;
    } else {
        if (taxmark == 1 && taxed)
            sales *= withTax;
        if (taxed)
            costs *= withTax;
    }
    line.sales = rounded(sales, rules);
    line.cost = rounded(costs, rules);
}

/// The lines of one table and the slips that they are costed by.
struct Source {
    const char* slips;  // tradeno, taxmark of a stretch of ids
    const char* lines;  // tradeno, goodno, key, tradeqty, saleprice, cost, exrate of a stretch of ids in the period
    const char* ends;   // the least and the greatest id of the lines
    const char* period; // the ids of the first line of the period's first day and the last of its last
    bool returned;
};

/// The same stretches of ids as the program reads at once: the ids from those of the period's first and last lines,
/// where `period` finds them, shared evenly, the first stretch reaching down to the table's first id and the last up
/// to its last.
std::vector<std::pair<sqlite3_int64, sqlite3_int64>> stretchesOf(Reader& reader, const char* ends, int most,
                                                                 const char* period = nullptr,
                                                                 const std::vector<const char*>& days = {}) {
    sqlite3_int64 first = 0, last = -1;
    reader.run(ends, {}, [&](sqlite3_stmt* row) {
        first = sqlite3_column_int64(row, 0);
        last = sqlite3_column_int64(row, 1);
    });
    sqlite3_int64 low = first, high = last;
    if (period)
        reader.run(period, {days.begin(), days.end()}, [&](sqlite3_stmt* row) {
            if (sqlite3_column_type(row, 0) != SQLITE_NULL && sqlite3_column_type(row, 1) != SQLITE_NULL &&
                sqlite3_column_int64(row, 0) < sqlite3_column_int64(row, 1)) {
                low = sqlite3_column_int64(row, 0);
                high = sqlite3_column_int64(row, 1);
            }
        });
    std::vector<std::pair<sqlite3_int64, sqlite3_int64>> stretches;
    for (int part = 0; part < most; ++part)
        stretches.emplace_back(part == 0 ? first : low + (high - low + 1) * part / most,
                               part == most - 1 ? last : low - 1 + (high - low + 1) * (part + 1) / most);
    return stretches;
}

/// Runs `work` for each stretch, each on a thread of its own with its own connection.
void atOnce(std::vector<Reader>& readers, const std::function<void(Reader& reader, int stretch)>& work, int count) {
    std::vector<std::thread> threads;
    for (int stretch = 1; stretch < count; ++stretch)
        threads.emplace_back([&, stretch] { work(readers[stretch], stretch); });
    work(readers[0], 0);
    for (std::thread& thread : threads)
        thread.join();
}

/// What the lines are added up by: a column of theirs, or with none their slip's salesperson; and the salesperson whose
/// slips alone count, where one is named.
struct Keyed {
    const char* lineKey;
    std::string onlyOf = {};
};

/// A slip as its lines are costed and keyed.
struct Slip {
    int taxmark;
    std::string salesperson;
};

void costLinesBarely(benchmark::State& state, const Keyed& keyed) {
    const char* const key = keyed.lineKey ? keyed.lineKey : "''";
    Firm& firm = Firm::large();
    const Settings& settings = firm.session().settings;
    const trade::AnalysisTax tax = trade::AnalysisTax::of(settings);
    const Rules rules{tax.withTax, tax.byGoods, settings[setting::zeroCostTakesAverage],
                      std::pow(10.0, firm.session().decimals().amount)};
    const Date today = firm.session().today().firstOfMonth();
    const QByteArray from = today.addMonths(-12).toIso().toUtf8(), to = today.addDays(-1).toIso().toUtf8();
    const int threads = stretchesAtOnce();
    std::vector<Reader> readers;
    for (int thread = 0; thread < threads; ++thread)
        readers.emplace_back(firm.bare());
    const QByteArray sales = QString("SELECT tradeno, goodno, %1, tradeqty, saleprice, cost, exrate FROM opitem "
                                     "WHERE rowid BETWEEN ?3 AND ?4 AND +tradedate BETWEEN ?1 AND ?2")
                                 .arg(key)
                                 .toUtf8();
    const QByteArray returns = QString(sales).replace("opitem", "obitem").toUtf8();
    const Source sources[] = {
        {"SELECT tradeno, taxmark, salesno FROM outp WHERE rowid BETWEEN ?1 AND ?2", sales.constData(),
         "SELECT (SELECT min(rowid) FROM opitem), (SELECT max(rowid) FROM opitem)",
         "SELECT (SELECT rowid FROM opitem WHERE tradedate >= ?1 ORDER BY tradedate LIMIT 1), "
         "(SELECT rowid FROM opitem WHERE tradedate <= ?2 ORDER BY tradedate DESC LIMIT 1)",
         false},
        {"SELECT tradeno, taxmark, salesno FROM outback WHERE rowid BETWEEN ?1 AND ?2", returns.constData(),
         "SELECT (SELECT min(rowid) FROM obitem), (SELECT max(rowid) FROM obitem)",
         "SELECT (SELECT rowid FROM obitem WHERE tradedate >= ?1 ORDER BY tradedate LIMIT 1), "
         "(SELECT rowid FROM obitem WHERE tradedate <= ?2 ORDER BY tradedate DESC LIMIT 1)",
         true},
    };
    const char* slipEnds[] = {"SELECT (SELECT min(rowid) FROM outp), (SELECT max(rowid) FROM outp)",
                              "SELECT (SELECT min(rowid) FROM outback), (SELECT max(rowid) FROM outback)"};
    for (auto _ : state) {
        std::unordered_map<std::string, GoodsItem> goods;
        readers[0].run("SELECT goodno, cost, notaxmk FROM goods", {}, [&](sqlite3_stmt* row) {
            goods.emplace(textOf(row, 0), GoodsItem{sqlite3_column_double(row, 1), sqlite3_column_int(row, 2) != 0});
        });
        std::vector<Totals> totals(threads);
        for (int source = 0; source < 2; ++source) {
            const Source& s = sources[source];
            // The slips in stretches at once, then found by their numbers in one hash.
            const auto slipStretches = stretchesOf(readers[0], slipEnds[source], threads);
            std::vector<std::unordered_map<std::string, Slip>> slipParts(slipStretches.size());
            atOnce(
                readers,
                [&](Reader& reader, int stretch) {
                    const auto [first, last] = slipStretches[stretch];
                    reader.run(s.slips, {first, last}, [&](sqlite3_stmt* row) {
                        slipParts[stretch].emplace(textOf(row, 0), Slip{sqlite3_column_int(row, 1), textOf(row, 2)});
                    });
                },
                int(slipStretches.size()));
            std::unordered_map<std::string, Slip> slips = std::move(slipParts.front());
            for (size_t part = 1; part < slipParts.size(); ++part)
                slips.merge(slipParts[part]);
            const auto lineStretches =
                stretchesOf(readers[0], s.ends, threads, s.period, {from.constData(), to.constData()});
            atOnce(
                readers,
                [&](Reader& reader, int stretch) {
                    const auto [first, last] = lineStretches[stretch];
                    Totals& mine = totals[stretch];
                    // A slip's lines come together, and its goods often repeat: each is looked up only when it
                    // changes, and a key's totals only when the key does.
                    std::string slip, code, key;
                    int taxmark = 0;
                    const Slip* header = nullptr;
                    const GoodsItem* found = nullptr;
                    Sums* sums = nullptr;
                    const auto same = [](const std::string& known, sqlite3_stmt* row, int column) {
                        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
                        return known == std::string_view(text, size_t(sqlite3_column_bytes(row, column)));
                    };
                    const auto take = [](std::string& into, sqlite3_stmt* row, int column) {
                        into.assign(reinterpret_cast<const char*>(sqlite3_column_text(row, column)),
                                    size_t(sqlite3_column_bytes(row, column)));
                    };
                    reader.run(s.lines, {from.constData(), to.constData(), first, last}, [&](sqlite3_stmt* row) {
                        if (!same(slip, row, 0)) {
                            take(slip, row, 0);
                            const auto of = slips.find(slip);
                            header = of == slips.end() ? nullptr : &of->second;
                            taxmark = header ? header->taxmark : 0;
                            sums = keyed.lineKey ? sums : nullptr;
                        }
                        if (!keyed.onlyOf.empty() && (!header || header->salesperson != keyed.onlyOf))
                            return;
                        if (!same(code, row, 1)) {
                            take(code, row, 1);
                            const auto item = goods.find(code);
                            found = item == goods.end() ? nullptr : &item->second;
                        }
                        if (!keyed.lineKey && !sums)
                            sums = &mine[header ? header->salesperson : std::string()];
                        else if (!sums || !same(key, row, 2)) {
                            take(key, row, 2);
                            sums = &mine[key];
                        }
                        Sums line{.quantity = sqlite3_column_double(row, 3)};
                        double lineCost = sqlite3_column_double(row, 5);
                        bool inHome = false;
                        if (s.returned)
                            line.quantity = -line.quantity;
                        if (lineCost == 0 && (s.returned || rules.fillsZeroCosts) && found) {
                            lineCost = found->cost;
                            inHome = true;
                        }
                        cost(line, sqlite3_column_double(row, 4), lineCost, sqlite3_column_double(row, 6), inHome,
                             taxmark, found, rules);
                        sums->add(line);
                    });
                },
                int(lineStretches.size()));
        }
        Totals all = std::move(totals.front());
        for (size_t part = 1; part < totals.size(); ++part)
            for (const auto& [code, sums] : totals[part])
                all[code].add(sums);
        std::vector<const Totals::value_type*> ordered;
        for (const auto& entry : all)
            ordered.push_back(&entry);
        std::ranges::sort(ordered, {}, [](const auto* entry) { return std::string_view(entry->first); });
        benchmark::DoNotOptimize(ordered);
    }
}

} // namespace

void costGoodsLinesBarely(benchmark::State& state) {
    costLinesBarely(state, {"goodno"});
}

void costCustomerLinesBarely(benchmark::State& state) {
    costLinesBarely(state, {"ctmno"});
}

void costSalespersonLinesBarely(benchmark::State& state) {
    costLinesBarely(state, {nullptr});
}

void costCustomerLinesOfBarely(benchmark::State& state, const QString& salesperson) {
    costLinesBarely(state, {"ctmno", salesperson.toStdString()});
}

} // namespace qnvex::bench
