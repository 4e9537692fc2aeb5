#include "stock.h"
#include "firms.h"
#include "measure.h"

#include "schema/tables/goods.h"
#include "schema/tables/mscost.h"
#include "stockdocs/costing/closing.h"
#include "stockdocs/reports/stock_rows.h"
#include "trade/recheck/recheck.h"

namespace qnvex::bench {
namespace {

void recompute(benchmark::State& state) {
    Session& session = Firm::large().session();
    for (auto _ : state)
        stockdocs::recomputedStock(session, {.until = session.today()});
}

void retotal(benchmark::State& state) {
    Session& session = Firm::large().session();
    for (auto _ : state)
        trade::retotalStock(session);
}

stockdocs::Month lastMonth() {
    const Date first = Date::today().firstOfMonth().addMonths(-1);
    return {"earlier", "last", first, first.lastOfMonth()};
}

void reopen(Session& session, const stockdocs::Month& month) {
    stockdocs::deleteMonth(session, month.code);
    // Or a repeated closing would find no cost to change.
    Transaction costs(session.store);
    session.store.update(goods::table, {{goods::cost, goods::scost}}, {});
    costs.commit();
}

void close(benchmark::State& state, const stockdocs::Month& month) {
    Session& session = Firm::large().session();
    for (auto _ : state) {
        state.PauseTiming();
        reopen(session, month);
        state.ResumeTiming();
        stockdocs::closeMonth(session, month);
    }
}

/// The month before the last is closed, as it would be in a firm that closes every month.
stockdocs::Month closedBefore() {
    Session& session = Firm::large().session();
    const stockdocs::Month month = lastMonth();
    if (!session.store.any(stockdocs::linesOfMonth(month.previous)))
        stockdocs::closeMonth(session, {.code = month.previous, .last = month.first.addDays(-1)});
    return month;
}

/// An ordinary closing: one month's lines, and an opening row for every goods item.
void closeMonth(benchmark::State& state) {
    close(state, closedBefore());
}

/// What the closing writes, and the goods whose cost it changes; taken from a closing of our own.
struct Closed {
    WorkTable rows;
    WorkTable costs;
};

Closed closedOnce(Session& session, const stockdocs::Month& month) {
    reopen(session, month);
    stockdocs::closeMonth(session, month);
    Closed closed{session.store.fetch(stockdocs::linesOfMonth(month.code)),
                  session.store.fetch(
                      from(goods::table).select({goods::goodno, goods::cost}).where(goods::cost != goods::scost))};
    reopen(session, month);
    return closed;
}

/// The file of the closings in bare SQLite, which has the rows of the month before the last.
const BareFile& closingFile() {
    Session& session = Firm::large().session();
    closedBefore();
    static const BareFile file(session.store, Firm::large().storeFile());
    return file;
}

/// The least that closing a month writes, in one transaction, with the answers known already from a closing of our
/// own: a row for each goods item and the changed costs, after `reads`, which reads what the closing reads.
void closeBarely(benchmark::State& state, const stockdocs::Month& month, const std::function<void()>& reads) {
    Session& session = Firm::large().session();
    static std::map<QString, Closed> ofMonths;
    if (!ofMonths.contains(month.code))
        ofMonths.emplace(month.code, closedOnce(session, month));
    const Closed& closed = ofMonths.at(month.code);
    const BareFile& file = closingFile();
    const Bare begin(file, "BEGIN IMMEDIATE"), commit(file, "COMMIT");
    const Bare costs(file, "SELECT goodno, cost FROM goods");
    const Bare header(file, "INSERT INTO monthsec (monthno, datadate) VALUES (?, ?)");
    const Bare row(file, "INSERT INTO mscost (monthno, goodno, gmark, tradeqty, saleprice) VALUES (?, ?, ?, ?, ?)");
    const Bare cost(file, "UPDATE goods SET cost = ? WHERE goodno = ?");
    const Bare forget(file, "DELETE FROM mscost WHERE monthno = ?"),
        forgetHeader(file, "DELETE FROM monthsec WHERE monthno = ?");
    const Bare restore(file, "UPDATE goods SET cost = scost");
    const auto texts = [](const WorkTable& table, std::initializer_list<const char*> columns) {
        std::vector<std::vector<QByteArray>> all;
        for (const Row& line : table) {
            auto& values = all.emplace_back();
            for (const char* column : columns)
                values.push_back(line.value(column).toText().toUtf8());
        }
        return all;
    };
    const auto rows = texts(closed.rows, {"goodno", "gmark", "tradeqty", "saleprice"});
    const auto changed = texts(closed.costs, {"cost", "goodno"});
    const QByteArray code = month.code.toUtf8();
    const QByteArray today = session.today().toIso().toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        begin.run();
        forget.run({code.data()});
        forgetHeader.run({code.data()});
        restore.run();
        commit.run();
        state.ResumeTiming();

        begin.run();
        reads();
        costs.run();
        header.run({code.data(), today.data()});
        for (const auto& values : rows)
            row.run({code.data(), values[0].data(), values[1].data(), values[2].data(), values[3].data()});
        for (const auto& values : changed)
            cost.run({values[0].data(), values[1].data()});
        commit.run();
    }
}

void closeMonthBare(benchmark::State& state) {
    const stockdocs::Month month = closedBefore();
    closeBarely(state, month, closingOfAMonthBarely(closingFile(), month));
}

/// What closing the month reads, in bare SQLite, in one transaction of reading.
void readMonthLines(benchmark::State& state) {
    const stockdocs::Month month = closedBefore();
    const BareFile& file = closingFile();
    const auto reads = closingOfAMonthBarely(file, month);
    const Bare begin(file, "BEGIN"), commit(file, "COMMIT");
    for (auto _ : state) {
        begin.run();
        reads();
        commit.run();
    }
}

/// A firm's first closing, which takes in all its lines.
stockdocs::Month everything() {
    return {.code = "all", .last = Firm::large().session().today()};
}

void closeEverything(benchmark::State& state) {
    close(state, everything());
}

void closeEverythingBare(benchmark::State& state) {
    closeBarely(state, everything(), closingOfAllMonthsBarely(closingFile()));
}

/// Repetitions of what takes seconds.
constexpr int few = 5;

const Measure measures[] = {
    {"re-total the stock against bare SQLite adding up every way goods move and writing what differs", 3, retotal,
     retotalBarely, few},
    {"close all months at once against bare SQLite reading, adding up by goods and writing the same", 3,
     closeEverything, closeEverythingBare, few},
    {"close one month against bare SQLite adding up its lines by goods", 0, closeMonth, readMonthLines},
    {"recompute the warehouse stock report against bare SQLite adding up every way goods move", 3, recompute,
     recomputeStockBarely, few},
    {"close one month against bare SQLite reading and writing the same", 2, closeMonth, closeMonthBare},
};

} // namespace
} // namespace qnvex::bench
