// The stock of every goods item in every warehouse added up from every way that goods move, as bare SQLite would on
// plain connections: for the re-total, which then writes what differs, for the warehouse stock report of today, and by
// goods alone for the closing of all months at once and of one month. The ways are the program's own list, as each
// profile takes them, written as bare SQL, so that a way that the program gains is read here too. Each is checked once,
// row by row, against the program's own totals.

#include "firms.h"
#include "measure.h"
#include "stock.h"

#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "stockdocs/costing/month.h"
#include "trade/amounts/totals.h"
#include "trade/movements/movements.h"

#include <sqlite3.h>

#include <cmath>
#include <set>
#include <thread>
#include <unordered_map>

namespace qnvex::bench {
namespace {

/// The program's SQL for a plain connection: its values written in, as the program binds them. The store's own words
/// in comments compare as the column does; its functions of exact arithmetic have no place in these conditions.
std::string written(const Sql& sql) {
    if (sql.text.find("dec_") != std::string::npos)
        throw Error("bare SQLite has no exact arithmetic: " + QString::fromStdString(sql.text));
    std::string text;
    size_t parameter = 0;
    char quote = 0;
    for (const char c : sql.text) {
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            const Value& value = sql.parameters.at(parameter++);
            if (value.isNull())
                text += "NULL";
            else if (value.is<Decimal>() || value.is<bool>())
                text += value.toDecimal().toString().toStdString();
            else
                text += "'" + value.toText().replace("'", "''").toStdString() + "'";
            continue;
        }
        text += c;
    }
    if (parameter != sql.parameters.size())
        throw Error("bare SQLite: values left over in " + QString::fromStdString(sql.text));
    return text;
}

std::string written(const Term& term) {
    return written(term.sql());
}

std::string written(const Condition& condition) {
    return condition.isAlways() ? std::string("1") : written(condition.sql());
}

std::string written(const TableDef& table, const TableDef& as) {
    return written(Sql{} << table) + " AS " + written(Sql{} << as.name);
}

/// A way that goods move, as bare SQL: the lines, what each moves and where, and the header that they need.
struct Way {
    trade::Movement kind;
    std::string lines;
    /// Of the line, signed.
    std::string quantity;
    /// Of the line; empty where the header holds it.
    std::string warehouse;
    /// What the line must meet, its date among it.
    std::string ofLine;
    /// Where the lines need their header: its table, its number, which the lines have under the same name, the column
    /// of its warehouse, and what it must meet. A line whose header is missing is left out where the header must meet
    /// something or `inner`; otherwise it moves the blank warehouse, or its own.
    std::string header;
    std::string number;
    std::string headerWarehouse;
    std::string ofHeader;
    bool inner;

    bool leavesOutMissing() const { return inner || ofHeader != "1"; }
};

/// Every way as the program's own list gives it to the profile (`trade::movementQueries`), up to the day where one is
/// given, each table read whole in the file's order: the re-total all, the stock report and the closing what they take,
/// with the conditions of line and header that the program writes. The closing reads the documents carried forward
/// beside the live ones, as the program's closing does.
std::vector<Way> waysOf(Session& session, trade::MovementProfile profile, const std::optional<Date>& until) {
    const bool closing = profile == trade::MovementProfile::monthClosing;
    const trade::MovementFilter filter =
        trade::withOpeningsRead(session.store, session.settings, profile, {.until = until, .history = closing});
    std::vector<Way> ways;
    for (const trade::MovementQuery& query : trade::movementQueries(session.settings, profile, filter, true)) {
        const trade::MovementSource& source = query.source;
        const std::string quantity = written(source.quantity);
        const bool onLine = source.warehouse.table == source.lines.name;
        ways.push_back({.kind = source.kind,
                        .lines = written(query.lineTable(), source.lines),
                        .quantity = source.sign < 0 ? "-(" + quantity + ")" : quantity,
                        .warehouse = onLine ? written(Term(source.warehouse)) : std::string(),
                        .ofLine = written(query.ofLine),
                        .header = query.header == trade::HeaderJoin::none ? std::string()
                                                                          : written(query.headerTable(), source.header),
                        .number = source.number.name.toString().toStdString(),
                        .headerWarehouse = onLine ? std::string() : source.warehouse.name.toString().toStdString(),
                        .ofHeader = written(query.ofHeader),
                        .inner = query.header == trade::HeaderJoin::inner});
    }
    return ways;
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
    /// The closing's by goods alone, under the blank warehouse.
    Stock(const BareFile& file, Session& session, trade::MovementProfile profile, const std::optional<Date>& until)
        : threads_(stretchesAtOnce()) {
        const bool byGoods = profile == trade::MovementProfile::monthClosing;
        for (int thread = 0; thread < threads_; ++thread)
            readers_.push_back(file.reader());
        for (Way way : waysOf(session, profile, until)) {
            // By goods alone, a header that only gives the warehouse is not read.
            if (byGoods && !way.leavesOutMissing())
                way.header.clear();
            const auto spanOf = [&](const std::string& table) {
                sqlite3_int64 span = 0;
                Bare(file,
                     ("SELECT (SELECT max(_id) FROM " + table + ") - (SELECT min(_id) FROM " + table + ")").c_str())
                    .run({}, [&](sqlite3_stmt* row) { span = sqlite3_column_int64(row, 0); });
                return span;
            };
            Read& read = reads_.emplace_back(Read{.way = way});
            const std::string lineWarehouse = byGoods || way.warehouse.empty() ? "''" : way.warehouse;
            const std::string headerWarehouse = byGoods || !way.warehouse.empty() ? "''" : way.headerWarehouse;
            if (!way.header.empty() && spanOf(way.lines) < spanOf(way.header)) {
                const std::string lines = "(SELECT " + way.number + ", goodno, " + lineWarehouse + " AS stno, " +
                                          way.quantity + " AS moved FROM " + way.lines + " WHERE " + way.ofLine + ") l";
                const std::string headers = "(SELECT " + way.number + ", " + headerWarehouse + " AS stno FROM " +
                                            way.header + " WHERE " + way.ofHeader + ") h";
                const std::string warehouse = way.warehouse.empty() ? "coalesce(h.stno, '')" : "l.stno";
                read.grouped = std::make_unique<Bare>(
                    file, ("SELECT " + warehouse + ", l.goodno, sum(l.moved) FROM " + lines +
                           (way.leavesOutMissing() ? " JOIN " : " LEFT JOIN ") + headers + " ON h." + way.number +
                           " = l." + way.number + " GROUP BY 1 COLLATE binary, 2 COLLATE binary")
                              .c_str());
                continue;
            }
            if (!way.header.empty())
                read.headers = std::make_unique<Bare>(file, ("SELECT " + way.number + ", " + headerWarehouse +
                                                             " FROM " + way.header + " WHERE " + way.ofHeader)
                                                                .c_str());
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
                read.headers->run({}, [&](sqlite3_stmt* row) { headers.emplace(bytesOf(row, 0), bytesOf(row, 1)); });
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
            onThreads(threads_, stretch);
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

/// The program's totals by warehouse, blank where it has none, and goods.
Totals programs(const WorkTable& rows, const ColumnDef* warehouse, const ColumnDef& goods, const ColumnDef& quantity) {
    Totals totals;
    std::string key;
    for (const Row& row : rows) {
        keyOf(key, warehouse ? row.value(warehouse->name).toText().toStdString() : std::string(),
              row.value(goods.name).toText().toStdString());
        totals[key] += row.value(quantity.name).toDecimal().toDouble();
    }
    return totals;
}

/// Every pair of warehouse and goods, of those that hold something in either, as the program adds it up.
void expectTheProgramsStock(const Totals& bare, const Totals& program, const char* which) {
    size_t pairs = 0;
    for (const auto& [key, quantity] : program) {
        const auto found = bare.find(key);
        const double floor = found == bare.end() ? 0 : found->second;
        if (!same(floor, quantity)) {
            const std::string warehouse = key.substr(0, key.find('\0'));
            throw Error(QString("%1: bare SQLite has %2 of %3%4, the program %5")
                            .arg(which)
                            .arg(floor)
                            .arg(QString::fromStdString(key.substr(key.find('\0') + 1)),
                                 warehouse.empty() ? QString() : QString::fromStdString(" in " + warehouse))
                            .arg(quantity));
        }
        pairs += !same(quantity, 0);
    }
    if (const auto held = size_t(std::ranges::count_if(bare, [](const auto& pair) { return !same(pair.second, 0); }));
        held != pairs)
        throw Error(
            QString("%1: bare SQLite has something in %2 rows, the program in %3").arg(which).arg(held).arg(pairs));
}

/// Of the program's movement totals.
Totals programs(const WorkTable& rows) {
    return programs(rows, &trade::moved::stno, trade::moved::goodno, trade::moved::tradeqty);
}

} // namespace

void retotalBarely(benchmark::State& state) {
    Firm& firm = Firm::large();
    const BareFile& file = firm.bare();
    Stock stock(file, firm.session(), trade::MovementProfile::retotal, std::nullopt);
    static const bool checked = [&] {
        // Of a copy of the file as it stands now: other measures save documents after the floor's copy is made.
        const BareFile now(firm.session().store, firm.storeFile());
        expectTheProgramsStock(Stock(now, firm.session(), trade::MovementProfile::retotal, std::nullopt).totals(),
                               programs(trade::stockTotals(firm.session(), trade::MovementProfile::retotal)),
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
    Stock stock(file, firm.session(), trade::MovementProfile::stockReport, today);
    static const bool checked = [&] {
        const BareFile now(firm.session().store, firm.storeFile());
        expectTheProgramsStock(
            Stock(now, firm.session(), trade::MovementProfile::stockReport, today).totals(),
            programs(trade::stockTotals(firm.session(), trade::MovementProfile::stockReport, {.until = today})),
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

namespace {

/// What the closing of all months adds up and values, read from the file.
std::function<std::pair<Totals, Totals>()> closingReading(const BareFile& file) {
    Session& session = Firm::large().session();
    const Date today = session.today();
    auto stock = std::make_shared<Stock>(file, session, trade::MovementProfile::monthClosing, today);
    // What the closing values: each line in home currency and without tax, a receiving at its landed cost where its
    // customs declaration has one, rounded as the program rounds it, and added up by goods. The headers' tax marks and
    // the landed costs are read once into hashes, the lines in as many stretches of their ids at once as the program
    // reads them in.
    const double scale = std::pow(10.0, session.settings[setting::amountDecimals]);
    struct Valued {
        Way way;
        std::unique_ptr<Bare> headers = {}, ends = {};
        std::vector<Statement> stretches = {}; // of each reader
    };
    auto readers = std::make_shared<std::vector<BareConnection>>();
    for (int thread = 0; thread < stretchesAtOnce(); ++thread)
        readers->push_back(file.reader());
    auto values = std::make_shared<std::vector<Valued>>();
    for (const Way& way : waysOf(session, trade::MovementProfile::monthClosing, today)) {
        using enum trade::Movement;
        if (way.kind != receiving && way.kind != purchaseReturn && way.kind != stockReceipt)
            continue;
        Valued& valued = values->emplace_back(Valued{.way = way});
        const bool received = way.kind == receiving;
        if (way.kind != stockReceipt)
            valued.headers = std::make_unique<Bare>(
                file, ("SELECT " + way.number + ", taxmark FROM " + way.header + " WHERE " + way.ofHeader).c_str());
        valued.ends = std::make_unique<Bare>(file, ("SELECT min(_id), max(_id) FROM " + way.lines).c_str());
        const std::string sql = "SELECT " + std::string(way.kind == stockReceipt ? "''" : way.number) +
                                ", goodno, tradeqty, " + (way.kind == stockReceipt ? "cost, 1" : "saleprice, exrate") +
                                ", " + (received ? "sgateno" : "''") + " FROM " + way.lines + " WHERE (" + way.ofLine +
                                ") AND _id BETWEEN ?1 AND ?2";
        for (BareConnection& reader : *readers)
            valued.stretches.push_back(prepared(reader.get(), sql));
    }
    const Bare landedCosts(file, "SELECT sgateno, goodno, unitcost FROM incosti ORDER BY _id");
    const auto read = [stock, readers, values, scale, landedCosts] {
        Totals totals = stock->totals();
        std::unordered_map<std::string, double> landed;
        std::string key;
        landedCosts.run({}, [&](sqlite3_stmt* row) {
            keyOf(key, bytesOf(row, 0), bytesOf(row, 1));
            landed.emplace(key, sqlite3_column_double(row, 2));
        });
        std::vector<Totals> shares(readers->size());
        for (Valued& valued : *values) {
            std::unordered_map<std::string, int> taxmarks;
            if (valued.headers)
                valued.headers->run(
                    {}, [&](sqlite3_stmt* row) { taxmarks.emplace(bytesOf(row, 0), sqlite3_column_int(row, 1)); });
            sqlite3_int64 first = 0, last = -1;
            valued.ends->run({}, [&](sqlite3_stmt* row) {
                if (sqlite3_column_type(row, 0) != SQLITE_NULL) {
                    first = sqlite3_column_int64(row, 0);
                    last = sqlite3_column_int64(row, 1);
                }
            });
            if (last < first)
                continue;
            const Way& way = valued.way;
            // Rounded as it comes in or goes out, then signed.
            const int sign = way.quantity.starts_with('-') ? -1 : 1;
            const sqlite3_int64 each = (last - first) / sqlite3_int64(shares.size()) + 1;
            const auto stretch = [&](size_t thread) {
                sqlite3_stmt* lines = valued.stretches[thread].get();
                sqlite3_bind_int64(lines, 1, first + each * sqlite3_int64(thread));
                sqlite3_bind_int64(lines, 2, first + each * sqlite3_int64(thread) + each - 1);
                std::string key, number;
                int taxmark = 0;
                bool looked = false, missing = false;
                while (sqlite3_step(lines) == SQLITE_ROW) {
                    if (valued.headers && (!looked || bytesOf(lines, 0) != number)) {
                        number = bytesOf(lines, 0);
                        looked = true;
                        const auto header = taxmarks.find(number);
                        missing = header == taxmarks.end() && way.leavesOutMissing();
                        taxmark = header == taxmarks.end() ? 0 : header->second;
                    }
                    if (missing)
                        continue;
                    double price = sqlite3_column_double(lines, 3);
                    const double rate = sqlite3_column_double(lines, 4);
                    price *= rate == 0 ? 1 : rate;
                    if (sqlite3_column_bytes(lines, 5) > 0) {
                        keyOf(key, bytesOf(lines, 5), bytesOf(lines, 1));
                        if (const auto cost = landed.find(key); cost != landed.end())
                            price = cost->second;
                    }
                    double value = price * sqlite3_column_double(lines, 2);
                    if (taxmark == int(trade::TaxType::included))
                        value /= 1.05;
                    keyOf(key, "", bytesOf(lines, 1));
                    shares[thread][key] += sign * std::round(value * scale) / scale;
                }
                sqlite3_reset(lines);
            };
            onThreads(int(shares.size()), stretch);
        }
        Totals& valued = shares.front();
        for (size_t share = 1; share < shares.size(); ++share)
            for (const auto& [goods, value] : shares[share])
                valued[goods] += value;
        return std::pair(std::move(totals), std::move(valued));
    };
    return read;
}

} // namespace

namespace {

/// What the closing values of a source's lines, as bare SQL: in home currency and without tax, a receiving at its
/// landed cost where its customs declaration has one. None for what it counts only.
std::optional<std::string> valueOf(const trade::MovementSource& source) {
    using enum trade::Movement;
    const std::string lines = written(Sql{} << source.lines.name);
    const std::string quantity = "(" + written(source.quantity) + ")";
    if (source.kind == stockReceipt)
        return quantity + " * " + lines + ".cost";
    if (source.kind != receiving && source.kind != purchaseReturn)
        return std::nullopt;
    std::string price = lines + ".saleprice * CASE WHEN " + lines + ".exrate = 0 THEN 1 ELSE " + lines + ".exrate END";
    if (source.kind == receiving)
        price = "coalesce((SELECT unitcost FROM incosti WHERE " + lines + ".sgateno <> '' AND sgateno = " + lines +
                ".sgateno AND goodno = " + lines + ".goodno ORDER BY _id LIMIT 1), " + price + ")";
    const std::string value = "(" + price + ") * " + quantity;
    return "CASE WHEN " + written(Sql{} << source.header.name) +
           ".taxmark = " + std::to_string(int(trade::TaxType::included)) + " THEN " + value + " / " +
           trade::withTax.toString().toStdString() + " ELSE " + value + " END";
}

/// One grouped statement for each source that the closing of the month counts, live and carried forward, as the
/// program lists them: the lines' quantities by goods, with their value where the closing values them. A line that
/// needs its header only to pass looks it up by the header's index, once for each of the month's lines, rather than
/// reading every header of the firm.
struct MonthSource {
    int sign;
    bool valued;
    std::unique_ptr<Bare> grouped;
};

std::vector<MonthSource> monthSources(const BareFile& file, const stockdocs::Month& month) {
    Session& session = Firm::large().session();
    trade::MovementFilter filter{.from = month.first, .until = month.last, .history = true};
    filter = trade::withOpeningsRead(session.store, session.settings, trade::MovementProfile::monthClosing, filter);
    const int decimals = session.settings[setting::amountDecimals];
    std::vector<MonthSource> sources;
    for (const trade::MovementQuery& query :
         trade::movementQueries(session.settings, trade::MovementProfile::monthClosing, filter)) {
        const trade::MovementSource& source = query.source;
        const std::optional<std::string> value = valueOf(source);
        const std::string lines = written(query.lineTable(), source.lines);
        const std::string header = written(query.headerTable(), source.header);
        const std::string number = written(Term(in(source.lines.name, source.number)));
        std::string sql = "SELECT " + written(source.goods()) + ", sum(" + written(source.quantity) + ")";
        if (value)
            sql += ", sum(round(" + *value + ", " + std::to_string(decimals) + "))";
        sql += " FROM " + lines;
        const bool needsHeader = query.header == trade::HeaderJoin::inner || !query.ofHeader.isAlways();
        if (value && source.kind != trade::Movement::stockReceipt)
            sql += (query.header == trade::HeaderJoin::inner ? " JOIN " : " LEFT JOIN ") + header + " ON " +
                   written(Term(source.number)) + " = " + number + " WHERE (" + written(query.ofLine) + ") AND (" +
                   written(query.ofHeader) + ")";
        else if (needsHeader)
            sql += " WHERE (" + written(query.ofLine) + ") AND EXISTS (SELECT 1 FROM " + header + " WHERE " +
                   written(Term(source.number)) + " = " + number + " AND (" + written(query.ofHeader) + "))";
        else
            sql += " WHERE " + written(query.ofLine);
        sql += " GROUP BY 1 COLLATE binary";
        sources.push_back({source.sign, value.has_value(), std::make_unique<Bare>(file, sql.c_str())});
    }
    return sources;
}

/// What the closing of one month adds up, read from the file: by goods, the quantities of its lines and the month
/// before's rows, and the value of what it bought.
std::function<std::pair<Totals, Totals>()> monthReading(const BareFile& file, const stockdocs::Month& month) {
    auto sources = std::make_shared<std::vector<MonthSource>>(monthSources(file, month));
    auto previous = std::make_shared<Bare>(file, "SELECT goodno, tradeqty, saleprice FROM mscost WHERE monthno = ?");
    auto code = std::make_shared<QByteArray>(month.previous.toUtf8());
    return [sources, previous, code] {
        Totals quantities, values;
        std::string key;
        previous->run({code->constData()}, [&](sqlite3_stmt* row) {
            keyOf(key, "", bytesOf(row, 0));
            quantities[key] += sqlite3_column_double(row, 1);
        });
        for (const MonthSource& source : *sources)
            source.grouped->run({}, [&](sqlite3_stmt* row) {
                keyOf(key, "", bytesOf(row, 0));
                quantities[key] += source.sign * sqlite3_column_double(row, 1);
                if (source.valued)
                    values[key] += source.sign * sqlite3_column_double(row, 2);
            });
        return std::pair(std::move(quantities), std::move(values));
    };
}

/// Against the program's reckoning of the month, on a copy of the file as it stands now: other measures save documents
/// after the floor's copy is made.
void expectTheProgramsMonth(const stockdocs::Month& month) {
    using namespace stockdocs::monthly;
    Session& session = Firm::large().session();
    const WorkTable closed = stockdocs::calculateMonth(session, trade::MovementProfile::monthClosing, month);
    const BareFile now(session.store, Firm::large().storeFile());
    const auto [quantities, valued] = monthReading(now, month)();
    expectTheProgramsStock(quantities, programs(closed, nullptr, goodno, closing.quantity), "the closing of a month");
    expectTheProgramsStock(valued, programs(closed, nullptr, goodno, bought.amount),
                           "the value of what the closing of a month bought");
}

} // namespace

std::function<void()> closingOfAMonthBarely(const BareFile& file, const stockdocs::Month& month) {
    const auto read = monthReading(file, month);
    static std::set<QString> checked;
    if (!checked.contains(month.code)) {
        expectTheProgramsMonth(month);
        checked.insert(month.code);
    }
    return [read] { benchmark::DoNotOptimize(read()); };
}

std::function<void()> closingOfAllMonthsBarely(const BareFile& file) {
    const auto read = closingReading(file);
    static const bool checked = [] {
        using namespace stockdocs::monthly;
        Session& session = Firm::large().session();
        const WorkTable closed = stockdocs::calculateMonth(session, trade::MovementProfile::monthClosing,
                                                           {.code = "all", .last = session.today()});
        // Of a copy of the file as it stands now: other measures save documents after the floor's copy is made.
        const BareFile now(session.store, Firm::large().storeFile());
        const auto [quantities, valued] = closingReading(now)();
        expectTheProgramsStock(quantities, programs(closed, nullptr, goodno, closing.quantity),
                               "the closing of all months");
        expectTheProgramsStock(valued, programs(closed, nullptr, goodno, bought.amount),
                               "the value of what the closing of all months bought");
        return true;
    }();
    benchmark::DoNotOptimize(checked);
    return [read] { benchmark::DoNotOptimize(read()); };
}

} // namespace qnvex::bench
