// The lot ledger as of today as the best bare program would work it out: every source of movements that the firm has
// lines in, read in stretches of the file on four threads, each with a plain connection of its own at the store's
// cache, journal mode and sync; each line finds its slip in a hash read once beforehand, where the slip holds its
// warehouse or its date, and is added up by goods item, warehouse and lot in a hash of its thread's. The threads'
// sums are then added together and put in the order of their keys' bytes.

#include "bare_lots.h"
#include "firms.h"
#include "measure.h"

#include "core/settings/operation.h"
#include "platform/store/store.h"
#include "platform/values/big5.h"

#include <sqlite3.h>

#include <thread>
#include <unordered_map>

namespace qnvex::bench {
namespace {

constexpr int threads = 4;

/// A thread's connection to the bare copy, and its statements, each bound to today and a stretch of ids.
class Thread {
public:
    /// Opened as the program's readers are, with their cache.
    explicit Thread(const BareFile& file) : database_(file.reader()) {
        // The schema names it; the reads compare as bytes.
        sqlite3_create_collation(database_.get(), "big5", SQLITE_UTF8, nullptr,
                                 [](void*, int sizeA, const void* a, int sizeB, const void* b) {
                                     return big5::compareUtf8({static_cast<const char*>(a), size_t(sizeA)},
                                                              {static_cast<const char*>(b), size_t(sizeB)});
                                 });
    }

    void each(const std::string& sql, const char* today, sqlite3_int64 first, sqlite3_int64 last,
              const std::function<void(sqlite3_stmt*)>& row) {
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>& statement =
            statements_.try_emplace(sql, nullptr, sqlite3_finalize).first->second;
        if (!statement) {
            sqlite3_stmt* made = nullptr;
            if (sqlite3_prepare_v2(database_.get(), sql.c_str(), -1, &made, nullptr) != SQLITE_OK)
                throw Error(QString("bare SQLite: ") + sqlite3_errmsg(database_.get()));
            statement.reset(made);
        }
        sqlite3_bind_text(statement.get(), 1, today, -1, SQLITE_STATIC);
        sqlite3_bind_int64(statement.get(), 2, first);
        sqlite3_bind_int64(statement.get(), 3, last);
        while (sqlite3_step(statement.get()) == SQLITE_ROW)
            row(statement.get());
        sqlite3_reset(statement.get());
    }

    void begin() { sqlite3_exec(database_.get(), "BEGIN; SELECT 1 FROM sqlite_schema", nullptr, nullptr, nullptr); }
    void end() { sqlite3_exec(database_.get(), "COMMIT", nullptr, nullptr, nullptr); }

private:
    BareConnection database_;
    std::unordered_map<std::string, std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>> statements_;
};

/// One table of lines: where their slips hold the warehouse or the date, the slips' number and warehouse
/// (`slips`, of the slips that count), and the lines' number or warehouse, goods item, lot and quantity.
struct Source {
    const char* lines;
    const char* select;
    const char* where;
    int sign;
    const char* slips = nullptr;
    const char* slipSelect = nullptr;
    const char* slipWhere = nullptr;
    /// Of a transfer, the warehouse that the goods go to, which they come in at.
    bool alsoIn = false;
};

std::string statementOf(const char* table, const char* select, const char* where) {
    return std::string("SELECT ") + select + " FROM " + table + " WHERE rowid BETWEEN ?2 AND ?3" +
           (*where ? std::string(" AND ") + where : "");
}

std::vector<Source> sourcesOf(const Settings& settings) {
    const char* received =
        settings[setting::receivingMaySkipStock] ? "stmark <> 1 AND +tradedate <= ?1" : "+tradedate <= ?1";
    return {
        {"opitem", "tradeno, goodno, lotno, tradeqty", "btype = 0", -1, "outp", "tradeno, stno",
         "stmark <> 1 AND +tradedate <= ?1"},
        {"ipitem", "tradeno, goodno, lotno, tradeqty", "", +1, "inp", "tradeno, stno", received},
        {"tritem", "stno, goodno, lotno, tradeqty, istno", "+tradedate <= ?1", -1, nullptr, nullptr, nullptr, true},
        {"britem", "tradeno, goodno, lotno, tradeqty", "+tradedate <= ?1", -1, "borrow", "tradeno, stno", ""},
        {"retitem", "tradeno, goodno, lotno, returqty", "+pretdate <= ?1", +1, "retbor", "tradeno, stno", ""},
        {"ibitem", "tradeno, goodno, lotno, tradeqty", "", -1, "inpback", "tradeno, stno", "+tradedate <= ?1"},
        {"obitem", "tradeno, goodno, lotno, tradeqty", "gmark <> '1'", +1, "outback", "tradeno, stno",
         "+tradedate <= ?1"},
        {"sgitem", "stno, goodno, lotno, tradeqty", "+tradedate <= ?1", +1},
        {"smpitemp", "stno, goodno, lotno, tradeqty", "+tradedate <= ?1", -1},
        {"insitem", "stno, goodno, lotno, tradeqty", "+datadate <= ?1", +1},
    };
}

/// The stretches of a table's ids that the program reads it in (`Store::inStretches`).
std::vector<std::pair<sqlite3_int64, sqlite3_int64>> stretchesOf(const BareFile& file, const char* table) {
    sqlite3_int64 from = 0, to = -1;
    const std::string sql =
        std::string("SELECT (SELECT min(rowid) FROM ") + table + "), (SELECT max(rowid) FROM " + table + ")";
    Bare(file, sql.c_str()).run({}, [&](sqlite3_stmt* row) {
        from = sqlite3_column_int64(row, 0);
        to = sqlite3_column_int64(row, 1);
    });
    const sqlite3_int64 rows = to - from + 1, count = std::clamp<sqlite3_int64>(rows / rowsPerStretch, 1, threads);
    std::vector<std::pair<sqlite3_int64, sqlite3_int64>> stretches;
    for (sqlite3_int64 part = 0; part < count && rows > 0; ++part)
        stretches.emplace_back(from + rows * part / count, from - 1 + rows * (part + 1) / count);
    return stretches;
}

std::string_view bytesOf(sqlite3_stmt* row, int column) {
    return {reinterpret_cast<const char*>(sqlite3_column_text(row, column)), size_t(sqlite3_column_bytes(row, column))};
}

/// Texts looked up by their bytes without a copy.
struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};
template <typename T>
using Codes = std::unordered_map<std::string, T, Hash, std::equal_to<>>;

/// Sums by goods item, then by warehouse and lot: a goods item is found once by its code, and its few lots among
/// themselves.
class Ledger {
public:
    int warehouseOf(std::string_view code) {
        for (size_t place = 0; place < warehouses_.size(); ++place)
            if (warehouses_[place] == code)
                return int(place);
        warehouses_.emplace_back(code);
        return int(warehouses_.size()) - 1;
    }

    void add(std::string_view goods, int warehouse, std::string_view lot, double quantity) {
        if (!last_ || goods != lastCode_) {
            lastCode_.assign(goods);
            auto found = goods_.find(goods);
            if (found == goods_.end())
                found = goods_.try_emplace(std::string(goods)).first;
            last_ = &found->second;
        }
        for (Lot& each : *last_)
            if (each.warehouse == warehouse && each.lot == lot) {
                each.sum += quantity;
                return;
            }
        last_->push_back({warehouse, std::string(lot), quantity});
    }

    void absorb(const Ledger& other) {
        for (const auto& [goods, lots] : other.goods_)
            for (const Lot& each : lots)
                add(goods, warehouseOf(other.warehouses_[size_t(each.warehouse)]), each.lot, each.sum);
    }

    /// By goods item, warehouse and lot.
    std::vector<std::tuple<std::string_view, std::string_view, std::string_view, double>> ordered() {
        std::vector<Codes<std::vector<Lot>>::value_type*> items;
        items.reserve(goods_.size());
        for (auto& item : goods_)
            items.push_back(&item);
        std::ranges::sort(items, {}, [](const auto* item) { return std::string_view(item->first); });
        std::vector<std::tuple<std::string_view, std::string_view, std::string_view, double>> rows;
        for (auto* item : items) {
            std::vector<Lot>& lots = item->second;
            std::ranges::sort(lots, {}, [&](const Lot& lot) {
                return std::pair(std::string_view(warehouses_[size_t(lot.warehouse)]), std::string_view(lot.lot));
            });
            for (const Lot& lot : lots)
                rows.emplace_back(item->first, warehouses_[size_t(lot.warehouse)], lot.lot, lot.sum);
        }
        return rows;
    }

private:
    struct Lot {
        int warehouse;
        std::string lot;
        double sum;
    };
    std::vector<std::string> warehouses_;
    Codes<std::vector<Lot>> goods_;
    std::vector<Lot>* last_ = nullptr;
    std::string lastCode_;
};

} // namespace

void workOutLotsBarely(benchmark::State& state) {
    Firm& firm = Firm::large();
    const QByteArray today = firm.session().today().toIso().toUtf8();
    std::vector<Thread> readers;
    for (int thread = 0; thread < threads; ++thread)
        readers.emplace_back(firm.bare());
    const std::vector<Source> sources = sourcesOf(firm.session().settings);
    std::vector<std::vector<std::pair<sqlite3_int64, sqlite3_int64>>> lineStretches, slipStretches;
    std::vector<std::string> lineStatements, slipStatements;
    for (const Source& source : sources) {
        lineStretches.push_back(stretchesOf(firm.bare(), source.lines));
        lineStatements.push_back(statementOf(source.lines, source.select, source.where));
        slipStretches.push_back(source.slips ? stretchesOf(firm.bare(), source.slips)
                                             : decltype(lineStretches)::value_type());
        slipStatements.push_back(source.slips ? statementOf(source.slips, source.slipSelect, source.slipWhere) : "");
    }
    for (auto _ : state) {
        for (Thread& reader : readers)
            reader.begin();
        // Every source's slips first, each thread a stretch of each; then every source's lines.
        std::vector<std::vector<Codes<std::string>>> slips(sources.size(), std::vector<Codes<std::string>>(threads));
        onThreads(threads, [&](int thread) {
            for (size_t source = 0; source < sources.size(); ++source)
                if (size_t(thread) < slipStretches[source].size()) {
                    const auto [first, last] = slipStretches[source][size_t(thread)];
                    auto& found = slips[source][size_t(thread)];
                    readers[size_t(thread)].each(
                        slipStatements[source], today.constData(), first, last,
                        [&](sqlite3_stmt* row) { found.try_emplace(std::string(bytesOf(row, 0)), bytesOf(row, 1)); });
                }
        });
        for (auto& parts : slips)
            for (size_t part = 1; part < parts.size(); ++part)
                parts.front().merge(parts[part]);
        std::vector<Ledger> ledgers(threads);
        onThreads(threads, [&](int thread) {
            Ledger& mine = ledgers[size_t(thread)];
            for (size_t source = 0; source < sources.size(); ++source) {
                if (size_t(thread) >= lineStretches[source].size())
                    continue;
                const Source& of = sources[source];
                const Codes<std::string>& slipsOf = slips[source].front();
                const auto [first, last] = lineStretches[source][size_t(thread)];
                std::string slip;
                bool known = false;
                int warehouse = -1;
                readers[size_t(thread)].each(
                    lineStatements[source], today.constData(), first, last, [&](sqlite3_stmt* row) {
                        const double quantity = of.sign * sqlite3_column_double(row, 3);
                        if (!of.slips) {
                            mine.add(bytesOf(row, 1), mine.warehouseOf(bytesOf(row, 0)), bytesOf(row, 2), quantity);
                            if (of.alsoIn)
                                mine.add(bytesOf(row, 1), mine.warehouseOf(bytesOf(row, 4)), bytesOf(row, 2),
                                         -quantity);
                            return;
                        }
                        // A slip's lines come together.
                        if (const std::string_view number = bytesOf(row, 0); !known || number != slip) {
                            slip.assign(number);
                            known = true;
                            const auto found = slipsOf.find(number);
                            warehouse = found == slipsOf.end() ? -1 : mine.warehouseOf(found->second);
                        }
                        if (warehouse >= 0)
                            mine.add(bytesOf(row, 1), warehouse, bytesOf(row, 2), quantity);
                    });
            }
        });
        for (Thread& reader : readers)
            reader.end();
        Ledger& all = ledgers.front();
        for (size_t part = 1; part < ledgers.size(); ++part)
            all.absorb(ledgers[part]);
        benchmark::DoNotOptimize(all.ordered());
    }
}

void readLotsOfTodayBarely(benchmark::State& state) {
    Firm& firm = Firm::large();
    const Bare lots(firm.bare(), "SELECT stno, goodno, lotno, quantity, makedate, limitdate, inprice FROM bgoods");
    const Bare warehouses(firm.bare(), "SELECT stno, goodno, quantity FROM dgoods");
    struct Lot {
        std::string goods, warehouse, lot;
        double quantity, price;
        std::string made, limit;
    };
    for (auto _ : state) {
        // The first row of a lot counts, and the lots that hold something are shown, each with its warehouse's stock.
        std::vector<Lot> held;
        Codes<int> seen;
        std::string key;
        lots.run({}, [&](sqlite3_stmt* row) {
            key.assign(bytesOf(row, 0)).append(1, '\0').append(bytesOf(row, 1)).append(1, '\0').append(bytesOf(row, 2));
            if (!seen.try_emplace(key, 0).second || sqlite3_column_double(row, 3) == 0)
                return;
            held.push_back({std::string(bytesOf(row, 1)), std::string(bytesOf(row, 0)), std::string(bytesOf(row, 2)),
                            sqlite3_column_double(row, 3), sqlite3_column_double(row, 6), std::string(bytesOf(row, 4)),
                            std::string(bytesOf(row, 5))});
        });
        Codes<double> stock;
        warehouses.run({}, [&](sqlite3_stmt* row) {
            key.assign(bytesOf(row, 0)).append(1, '\0').append(bytesOf(row, 1));
            stock.try_emplace(key, sqlite3_column_double(row, 2));
        });
        std::ranges::sort(held, {}, [](const Lot& lot) { return std::tie(lot.goods, lot.warehouse, lot.lot); });
        double shown = 0;
        for (const Lot& lot : held) {
            key.assign(lot.warehouse).append(1, '\0').append(lot.goods);
            const auto found = stock.find(key);
            shown += found == stock.end() ? 0 : found->second;
        }
        benchmark::DoNotOptimize(shown);
    }
}

} // namespace qnvex::bench
