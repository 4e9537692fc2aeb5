// The stock of every goods item in every warehouse added up from every way that goods move, as bare SQLite would on
// plain connections: for the re-total, which then writes what differs, and for the warehouse stock report of today.
// Each is checked once, pair by pair, against the program's own totals, so that a way left out fails its measure.

#include "firms.h"
#include "measure.h"
#include "stock.h"

#include "core/settings/operation.h"
#include "trade/movements/movements.h"

#include <sqlite3.h>

#include <cmath>
#include <thread>
#include <unordered_map>

namespace qnvex::bench {
namespace {

/// A way that goods move, as bare SQL: the lines, what each moves and where, and the header that they need.
struct Way {
    std::string lines;
    /// Of the line, signed.
    std::string quantity;
    /// Of the line; empty where the header holds it.
    std::string warehouse;
    /// What the line must meet.
    std::string ofLine = "1";
    /// Where the lines need their header: its table, its number, which the lines have under the same name, and what
    /// it must meet. A line whose header is missing is left out where the header must meet something or `inner`;
    /// otherwise it moves the blank warehouse, or its own.
    std::string header = {};
    std::string number = "tradeno";
    std::string ofHeader = "1";
    bool inner = false;

    bool leavesOutMissing() const { return inner || ofHeader != "1"; }
};

/// Every way as the re-total counts it, or, with a day, as the stock report counts it up to that day: the report
/// takes the slip's day where the slip holds one, and only lines that have their header.
std::vector<Way> waysOf(const Settings& settings, const std::optional<Date>& until) {
    const bool report = until.has_value();
    const std::string day = report ? until->toIso().toStdString() : std::string();
    // Out of the indexes' reach, as the whole table is read.
    const auto dated = [&](const std::string& condition, const std::string& column) {
        return report ? "(" + condition + ") AND +" + column + " <= '" + day + "'" : condition;
    };
    const std::string skipped = settings[setting::receivingMaySkipStock] ? "stmark <> 1" : "1";
    return {
        {"opitem", "-tradeqty", "", "btype = 0", "outp", "tradeno", dated("stmark <> 1", "tradedate"), true},
        {"opitembl", "-tradeqty", "stno", dated("ttype = '-' COLLATE binary", "tradedate"), "outp", "tradeno",
         "stmark <> 1", report},
        {"opitembl", "tradeqty", "stno", dated("ttype <> '-' COLLATE binary", "tradedate"), "outp", "tradeno",
         "stmark <> 1", report},
        {"ipitem", "tradeqty", "", "1", "inp", "tradeno", dated(skipped, "tradedate"), report},
        {"tritem", "-tradeqty", "stno", dated("1", "tradedate")},
        {"tritem", "tradeqty", "istno", dated("1", "tradedate")},
        {"britem", "-tradeqty", "", dated("1", "tradedate"), "borrow", "tradeno", "1", report},
        {"retitem", "returqty", "", dated("1", "pretdate"), "retbor", "tradeno", "1", report},
        {"ibitem", "-tradeqty", "", "1", "inpback", "tradeno", dated("1", "tradedate"), report},
        {"obitem", "tradeqty", "", "gmark <> '1' COLLATE binary", "outback", "tradeno", dated("1", "tradedate"),
         report},
        {"sgitem", "tradeqty", "stno", dated("1", "tradedate")},
        {"smpitemp", "-tradeqty", "stno", dated("1", "tradedate")},
        {"insitem", "tradeqty", "stno", dated("1", "datadate")},
        {"cabitem", "-tradeqty", "", dated("1", "datadate"), "cabinet", "cabino", "1", report},
        {"upitem", "tradeqty", "", "1", "upob", "upno", dated("1", "tradedate"), report},
        {"cabitembl", "-tradeqty", "stno", dated("ttype = '-' COLLATE binary", "datadate")},
        {"cabitembl", "tradeqty", "stno", dated("ttype <> '-' COLLATE binary", "datadate")},
        {"chitem", "-tradeqty", "stno", dated("outmark = 1", "chadate")},
        {"chitem", "tradeqty", "stno", dated("outmark = 0", "chadate")},
    };
}

std::string_view bytesOf(sqlite3_stmt* row, int column) {
    return {reinterpret_cast<const char*>(sqlite3_column_text(row, column)), size_t(sqlite3_column_bytes(row, column))};
}

/// By the warehouse's code, a byte that no code holds and the goods code.
using Totals = std::unordered_map<std::string, double>;

void keyOf(std::string& key, std::string_view warehouse, std::string_view goods) {
    key.assign(warehouse).push_back('\0');
    key.append(goods);
}

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

Statement prepared(sqlite3* database, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw Error(QString("bare SQLite: ") + sqlite3_errmsg(database) + "\n" + QString::fromStdString(sql));
    return {statement, sqlite3_finalize};
}

/// The ways of one count of the stock and the statements that read them. A way whose lines are fewer than its headers
/// is added up by one join grouped by warehouse and goods, which reads only the headers of its lines; the others read
/// their headers that pass once into a hash, and their lines in the file's order in as many stretches of their ids at
/// once as the program reads them in, each added up on a thread of its own.
class Stock {
public:
    Stock(const BareFile& file, const Settings& settings, const std::optional<Date>& until)
        : threads_(stretchesAtOnce()) {
        for (int thread = 0; thread < threads_; ++thread)
            readers_.push_back(file.reader());
        for (const Way& way : waysOf(settings, until)) {
            const auto spanOf = [&](const std::string& table) {
                sqlite3_int64 span = 0;
                Bare(file,
                     ("SELECT (SELECT max(_id) FROM " + table + ") - (SELECT min(_id) FROM " + table + ")").c_str())
                    .run({}, [&](sqlite3_stmt* row) { span = sqlite3_column_int64(row, 0); });
                return span;
            };
            Read& read = reads_.emplace_back(Read{.way = way});
            const std::string lineWarehouse = way.warehouse.empty() ? "''" : way.warehouse;
            if (!way.header.empty() && spanOf(way.lines) < spanOf(way.header)) {
                const std::string lines = "(SELECT " + way.number + ", goodno, " + lineWarehouse + " AS stno, " +
                                          way.quantity + " AS moved FROM " + way.lines + " WHERE " + way.ofLine + ") l";
                const std::string headers =
                    "(SELECT " + way.number + ", stno FROM " + way.header + " WHERE " + way.ofHeader + ") h";
                const std::string warehouse = way.warehouse.empty() ? "coalesce(h.stno, '')" : "l.stno";
                read.grouped = std::make_unique<Bare>(
                    file, ("SELECT " + warehouse + ", l.goodno, sum(l.moved) FROM " + lines +
                           (way.leavesOutMissing() ? " JOIN " : " LEFT JOIN ") + headers + " ON h." + way.number +
                           " = l." + way.number + " GROUP BY 1 COLLATE binary, 2 COLLATE binary")
                              .c_str());
                continue;
            }
            if (!way.header.empty())
                read.headers = std::make_unique<Bare>(
                    file, ("SELECT " + way.number + ", stno FROM " + way.header + " WHERE " + way.ofHeader).c_str());
            read.ends = std::make_unique<Bare>(
                file,
                ("SELECT (SELECT min(_id) FROM " + way.lines + "), (SELECT max(_id) FROM " + way.lines + ")").c_str());
            const std::string lines = "SELECT " + (way.header.empty() ? std::string("''") : way.number) + ", goodno, " +
                                      lineWarehouse + ", " + way.quantity + " FROM " + way.lines + " WHERE (" +
                                      way.ofLine + ") AND _id BETWEEN ?1 AND ?2";
            for (BareConnection& reader : readers_)
                read.lines.push_back(prepared(reader.get(), lines));
        }
    }

    /// With the pairs whose lines add up to nothing.
    Totals totals() {
        std::vector<Totals> shares(static_cast<size_t>(threads_));
        std::string key;
        for (Read& read : reads_) {
            if (read.grouped) {
                read.grouped->run({}, [&](sqlite3_stmt* row) {
                    keyOf(key, bytesOf(row, 0), bytesOf(row, 1));
                    shares[0][key] += sqlite3_column_double(row, 2);
                });
                continue;
            }
            // The warehouse of each header that passes, blank where the lines hold theirs.
            std::unordered_map<std::string, std::string> headers;
            if (read.headers)
                read.headers->run({}, [&](sqlite3_stmt* row) {
                    headers.emplace(bytesOf(row, 0), read.way.warehouse.empty() ? bytesOf(row, 1) : std::string_view());
                });
            sqlite3_int64 first = 0, last = -1;
            read.ends->run({}, [&](sqlite3_stmt* row) {
                if (sqlite3_column_type(row, 0) != SQLITE_NULL) {
                    first = sqlite3_column_int64(row, 0);
                    last = sqlite3_column_int64(row, 1);
                }
            });
            if (last < first)
                continue;
            const sqlite3_int64 each = (last - first) / threads_ + 1;
            const auto stretch = [&](int thread) {
                static const std::string blank;
                Totals& mine = shares[size_t(thread)];
                sqlite3_stmt* lines = read.lines[size_t(thread)].get();
                sqlite3_bind_int64(lines, 1, first + each * thread);
                sqlite3_bind_int64(lines, 2, first + each * thread + each - 1);
                std::string key, number;
                bool looked = false;
                // Of the last line's header; none where it is left out.
                const std::string* warehouse = &blank;
                while (sqlite3_step(lines) == SQLITE_ROW) {
                    // A slip's lines lie together.
                    if (read.headers && (!looked || bytesOf(lines, 0) != number)) {
                        number = bytesOf(lines, 0);
                        looked = true;
                        const auto header = headers.find(number);
                        warehouse = header != headers.end()       ? &header->second
                                    : read.way.leavesOutMissing() ? nullptr
                                                                  : &blank;
                    }
                    if (!warehouse)
                        continue;
                    keyOf(key, read.way.warehouse.empty() ? std::string_view(*warehouse) : bytesOf(lines, 2),
                          bytesOf(lines, 1));
                    mine[key] += sqlite3_column_double(lines, 3);
                }
                sqlite3_reset(lines);
            };
            std::vector<std::thread> others;
            for (int thread = 1; thread < threads_; ++thread)
                others.emplace_back(stretch, thread);
            stretch(0);
            for (std::thread& thread : others)
                thread.join();
        }
        Totals& all = shares.front();
        for (size_t share = 1; share < shares.size(); ++share)
            for (const auto& [pair, quantity] : shares[share])
                all[pair] += quantity;
        return std::move(all);
    }

private:
    struct Read {
        Way way;
        std::unique_ptr<Bare> grouped = {};
        std::unique_ptr<Bare> headers = {}, ends = {};
        std::vector<Statement> lines = {}; // of each reader
    };

    int threads_;
    std::vector<BareConnection> readers_;
    std::vector<Read> reads_;
};

/// Quantities have three decimals.
bool same(double a, double b) {
    return std::abs(a - b) < 0.0005;
}

/// Every pair of warehouse and goods, of those that hold something in either, as the program adds it up.
void expectTheProgramsStock(const Totals& bare, const WorkTable& program, const char* which) {
    std::string key;
    size_t pairs = 0;
    for (const Row& row : program) {
        const double quantity = row[trade::moved::tradeqty].toDouble();
        keyOf(key, row[trade::moved::stno].toUtf8().toStdString(), row[trade::moved::goodno].toUtf8().toStdString());
        const auto found = bare.find(key);
        const double floor = found == bare.end() ? 0 : found->second;
        if (!same(floor, quantity))
            throw Error(QString("%1: bare SQLite has %2 of %3 in %4, the program %5")
                            .arg(which)
                            .arg(floor)
                            .arg(row[trade::moved::goodno], row[trade::moved::stno])
                            .arg(quantity));
        pairs += !same(quantity, 0);
    }
    if (const auto held = size_t(std::ranges::count_if(bare, [](const auto& pair) { return !same(pair.second, 0); }));
        held != pairs)
        throw Error(QString("%1: bare SQLite has stock in %2 pairs of warehouse and goods, the program in %3")
                        .arg(which)
                        .arg(held)
                        .arg(pairs));
}

} // namespace

void retotalBarely(benchmark::State& state) {
    Firm& firm = Firm::large();
    const BareFile& file = firm.bare();
    Stock stock(file, firm.session().settings, std::nullopt);
    static const bool checked = [&] {
        expectTheProgramsStock(stock.totals(), trade::stockTotals(firm.session(), trade::MovementProfile::retotal),
                               "re-total");
        return true;
    }();
    benchmark::DoNotOptimize(checked);
    const Bare begin(file, "BEGIN IMMEDIATE"), commit(file, "COMMIT");
    const Bare warehouses(file, "SELECT _id, stno, goodno, quantity FROM dgoods");
    const Bare setWarehouse(file, "UPDATE dgoods SET quantity = ?1 WHERE _id = ?2");
    const Bare addWarehouse(file, "INSERT INTO dgoods (stno, goodno, quantity) VALUES (?1, ?2, ?3)");
    const Bare dropEmpty(file, "DELETE FROM dgoods WHERE quantity = 0");
    const Bare goods(file, "SELECT _id, goodno, quantity FROM goods");
    const Bare setGoods(file, "UPDATE goods SET quantity = ?1 WHERE _id = ?2");
    // The values bound, as texts.
    const auto text = [](double number) { return QByteArray::number(std::round(number * 1000) / 1000, 'f', 3); };
    for (auto _ : state) {
        begin.run();
        Totals totals = stock.totals();
        std::unordered_map<std::string, double> ofGoods;
        for (const auto& [key, quantity] : totals)
            ofGoods[key.substr(key.find('\0') + 1)] += quantity;
        std::string key;
        warehouses.run({}, [&](sqlite3_stmt* row) {
            keyOf(key, bytesOf(row, 1), bytesOf(row, 2));
            const auto found = totals.extract(key);
            const double quantity = found ? found.mapped() : 0;
            if (!same(quantity, sqlite3_column_double(row, 3)))
                setWarehouse.run({text(quantity).constData(), int(sqlite3_column_int64(row, 0))});
        });
        for (const auto& [pair, quantity] : totals)
            if (!same(quantity, 0)) {
                const std::string warehouse = pair.substr(0, pair.find('\0')), item = pair.substr(pair.find('\0') + 1);
                addWarehouse.run({warehouse.c_str(), item.c_str(), text(quantity).constData()});
            }
        dropEmpty.run();
        goods.run({}, [&](sqlite3_stmt* row) {
            const auto found = ofGoods.find(std::string(bytesOf(row, 1)));
            const double quantity = found == ofGoods.end() ? 0 : found->second;
            if (!same(quantity, sqlite3_column_double(row, 2)))
                setGoods.run({text(quantity).constData(), int(sqlite3_column_int64(row, 0))});
        });
        commit.run();
    }
}

void recomputeStockBarely(benchmark::State& state) {
    Firm& firm = Firm::large();
    const BareFile& file = firm.bare();
    const Date today = firm.session().today();
    Stock stock(file, firm.session().settings, today);
    static const bool checked = [&] {
        expectTheProgramsStock(
            stock.totals(), trade::stockTotals(firm.session(), trade::MovementProfile::stockReport, {.until = today}),
            "the warehouse stock report");
        return true;
    }();
    benchmark::DoNotOptimize(checked);
    // The columns of the goods that the report shows beside each pair.
    const Bare goods(file, "SELECT goodno, goodname, kindno, unit, gwunit, punit1, model, size1, stocks, supno, "
                           "punit2, pquan1, pquan2, stopmark, listprice, gbarcode FROM goods");
    for (auto _ : state) {
        const Totals totals = stock.totals();
        std::unordered_map<std::string, std::vector<std::string>> items;
        goods.run({}, [&](sqlite3_stmt* row) {
            std::vector<std::string>& columns = items[std::string(bytesOf(row, 0))];
            for (int column = 1; column < sqlite3_column_count(row); ++column)
                columns.emplace_back(bytesOf(row, column));
        });
        static const std::vector<std::string> none;
        std::vector<std::pair<std::string_view, const std::vector<std::string>*>> rows;
        rows.reserve(totals.size());
        for (const auto& [key, quantity] : totals) {
            const auto item = items.find(key.substr(key.find('\0') + 1));
            rows.emplace_back(key, item == items.end() ? &none : &item->second);
        }
        std::ranges::sort(rows);
        benchmark::DoNotOptimize(rows);
    }
}

} // namespace qnvex::bench
