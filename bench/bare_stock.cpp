// The stock report and the month-end closing against bare SQLite doing the same reads and writes.

#include "firms.h"
#include "measure.h"
#include "stock.h"

#include "platform/store/sqlite/sqlite_connection.h"

#include <sqlite3.h>

#include <cmath>
#include <unordered_map>

namespace qnvex::bench {
namespace {

/// One statement for each of the four tables in which the sample firm has movements, each joined to its slip. %1 is
/// the key of the groups, %2 what the lines must meet besides.
QStringList joinedLines(const QString& key, const QString& where) {
    const QString sql = R"(
        SELECT %1, sum(tradeqty), sum(value) FROM (SELECT %3.stno, %4.goodno, %8%4.tradeqty AS tradeqty,
                                                  %8%5 AS value,
                                                  %4.tradedate AS line, %3.tradedate AS slip, %6 AS kind
                                                  FROM %4 JOIN %3 ON %3.tradeno = %4.tradeno %7)
        WHERE %2 GROUP BY %1)";
    const QString valued = "round(%1.saleprice * %1.tradeqty / CASE WHEN %2.taxmark = 2 THEN 1.05 ELSE 1 END)";
    const QStringList sources[] = {
        {"outp", "opitem", "0", "opitem.btype", "WHERE outp.stmark <> 1", "-"},
        {"inp", "ipitem", valued.arg("ipitem", "inp"), "0", "", ""},
        {"outback", "obitem", "0", "0", "", ""},
        {"inpback", "ibitem", valued.arg("ibitem", "inpback"), "0", "", "-"},
    };
    QStringList statements;
    for (const QStringList& source : sources)
        statements << sql.arg(key, where, source[0], source[1], source[2], source[3], source[4], source[5]);
    return statements;
}

sqlite3* handleOf(Store& store) {
    return static_cast<SqliteConnection&>(store.connection()).handle();
}

/// Steps a statement through its rows, with the values bound first.
class Statement {
public:
    Statement(Store& store, const QString& sql) : database_(handleOf(store)) {
        sqlite3_stmt* prepared = nullptr;
        check(sqlite3_prepare_v2(database_, qPrintable(sql), -1, &prepared, nullptr));
        statement_.reset(prepared, sqlite3_finalize);
    }

    Statement& bind(int at, const std::string& text) {
        check(sqlite3_bind_text(statement_.get(), at, text.c_str(), int(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind(int at, double number) {
        check(sqlite3_bind_double(statement_.get(), at, number));
        return *this;
    }

    template <typename Visit>
    void forEach(const Visit& visit) {
        int result = SQLITE_ROW;
        while ((result = sqlite3_step(statement_.get())) == SQLITE_ROW)
            visit(statement_.get());
        check(result);
        sqlite3_reset(statement_.get());
    }
    void run() {
        forEach([](sqlite3_stmt*) {});
    }

private:
    void check(int result) const {
        if (result != SQLITE_OK && result != SQLITE_DONE)
            throw Error(sqlite3_errmsg(database_));
    }

    sqlite3* database_;
    std::shared_ptr<sqlite3_stmt> statement_;
};

std::string textAt(sqlite3_stmt* row, int column) {
    return reinterpret_cast<const char*>(sqlite3_column_text(row, column));
}

struct Item {
    double quantity = 0;
    double price = 0;
    double boughtQuantity = 0;
    double boughtValue = 0;
};

} // namespace

void groupLinesBarely(benchmark::State& state) {
    Session& session = Firm::large().session();
    std::vector<Statement> totals;
    for (const QString& sql : joinedLines("stno COLLATE binary, goodno COLLATE binary", "slip <= ?1 AND kind = 0"))
        totals.emplace_back(session.store, sql).bind(1, session.today().toIso().toStdString());
    for (auto _ : state)
        for (Statement& source : totals)
            source.run();
}

/// Groups the month's lines by goods, reads the month before, and writes a row per goods and the changed costs.
bool closeBarely(Session& session, const stockdocs::Month& month) {
    Store& store = session.store;
    std::vector<Statement> moved;
    for (const QString& sql : joinedLines("goodno COLLATE binary", "line BETWEEN ?1 AND ?2"))
        moved.emplace_back(store, sql)
            .bind(1, month.first.toIso().toStdString())
            .bind(2, month.last.toIso().toStdString());
    Statement opening(store, "SELECT goodno, tradeqty, saleprice FROM mscost WHERE monthno = ?1");
    opening.bind(1, month.previous.toStdString());
    Statement header(store, "INSERT INTO monthsec (monthno, datadate, tamount) VALUES (?1, ?2, ?3)");
    header.bind(1, month.code.toStdString()).bind(2, session.today().toIso().toStdString());
    Statement line(store,
                   "INSERT INTO mscost (monthno, goodno, saleprice, tradeqty, gmark) VALUES (?1, ?2, ?3, ?4, '2')");
    line.bind(1, month.code.toStdString());
    Statement costs(store, R"(UPDATE goods SET cost = mscost.saleprice FROM mscost
                              WHERE mscost.monthno = ?1 AND mscost.goodno = goods.goodno AND mscost.saleprice <> goods.cost)");
    costs.bind(1, month.code.toStdString());

    Statement(store, "BEGIN IMMEDIATE").run();
    std::unordered_map<std::string, Item> items;
    opening.forEach([&](sqlite3_stmt* row) {
        items[textAt(row, 0)] = {sqlite3_column_double(row, 1), sqlite3_column_double(row, 2)};
    });
    for (Statement& source : moved)
        source.forEach([&](sqlite3_stmt* row) {
            Item& item = items[textAt(row, 0)];
            item.boughtQuantity += sqlite3_column_double(row, 1);
            item.boughtValue += sqlite3_column_double(row, 2);
        });
    double total = 0;
    for (const auto& [code, item] : items) {
        const double available = item.quantity + item.boughtQuantity;
        const double cost = available == 0 ? 0 : (item.quantity * item.price + item.boughtValue) / available;
        line.bind(2, code).bind(3, std::round(cost * 100) / 100).bind(4, available).run();
        total += available * cost;
    }
    header.bind(3, total).run();
    costs.run();
    Statement(store, "COMMIT").run();
    return true;
}

} // namespace qnvex::bench
