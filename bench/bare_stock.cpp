// What the warehouse stock report adds up, as bare SQLite would on a plain connection.

#include "firms.h"
#include "measure.h"
#include "stock.h"

#include <sqlite3.h>

#include <numeric>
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

/// A table of slips and one of their lines, read apart.
struct Apart {
    const char* slips;
    const char* lines;
    int sign;
};

} // namespace

void groupLinesApartBarely(benchmark::State& state) {
    Firm& firm = Firm::large();
    const QByteArray today = firm.session().today().toIso().toUtf8();
    // The conditions of the join above, the slips' dates out of their index's reach as the program has them.
    const Apart sources[] = {
        {"SELECT tradeno, stno FROM outp WHERE stmark <> 1 AND +tradedate <= ?1",
         "SELECT tradeno, goodno, tradeqty FROM opitem WHERE btype = 0", -1},
        {"SELECT tradeno, stno FROM inp WHERE +tradedate <= ?1", "SELECT tradeno, goodno, tradeqty FROM ipitem", 1},
        {"SELECT tradeno, stno FROM outback WHERE +tradedate <= ?1", "SELECT tradeno, goodno, tradeqty FROM obitem", 1},
        {"SELECT tradeno, stno FROM inpback WHERE +tradedate <= ?1", "SELECT tradeno, goodno, tradeqty FROM ibitem",
         -1},
    };
    std::vector<std::pair<Bare, Bare>> statements;
    for (const Apart& source : sources)
        statements.emplace_back(Bare(firm.bare(), source.slips), Bare(firm.bare(), source.lines));
    for (auto _ : state) {
        std::vector<std::string> warehouses, goods;
        std::unordered_map<std::string, int> warehouseAt, goodsAt;
        std::vector<std::vector<std::optional<double>>> totals;
        const auto placeOf = [](std::unordered_map<std::string, int>& places, std::vector<std::string>& codes,
                                std::string code) {
            const auto [place, isNew] = places.try_emplace(code, int(codes.size()));
            if (isNew)
                codes.push_back(std::move(code));
            return place->second;
        };
        for (size_t source = 0; source < statements.size(); ++source) {
            std::unordered_map<std::string, int> slips;
            statements[source].first.run({today.constData()}, [&](sqlite3_stmt* row) {
                slips.try_emplace(textOf(row, 0), placeOf(warehouseAt, warehouses, textOf(row, 1)));
            });
            totals.resize(warehouses.size());
            statements[source].second.run({}, [&](sqlite3_stmt* row) {
                const auto slip = slips.find(textOf(row, 0));
                if (slip == slips.end())
                    return;
                const int item = placeOf(goodsAt, goods, textOf(row, 1));
                std::vector<std::optional<double>>& sums = totals[slip->second];
                if (int(sums.size()) <= item)
                    sums.resize(goods.size());
                sums[item] = sums[item].value_or(0) + sources[source].sign * sqlite3_column_double(row, 2);
            });
        }
        std::vector<int> order(goods.size());
        std::iota(order.begin(), order.end(), 0);
        std::ranges::sort(order, [&](int a, int b) { return goods[a] < goods[b]; });
        int pairs = 0;
        for (const auto& sums : totals)
            for (const int item : order)
                pairs += item < int(sums.size()) && sums[item];
        benchmark::DoNotOptimize(pairs);
    }
}

void groupLinesBarely(benchmark::State& state) {
    Firm& firm = Firm::large();
    const QByteArray today = firm.session().today().toIso().toUtf8();
    std::vector<QByteArray> statements;
    for (const QString& sql : joinedLines("stno COLLATE binary, goodno COLLATE binary", "slip <= ?1 AND kind = 0"))
        statements.push_back(sql.toUtf8());
    std::vector<Bare> totals;
    for (const QByteArray& sql : statements)
        totals.emplace_back(firm.bare(), sql.constData());
    for (auto _ : state)
        for (const Bare& source : totals)
            source.run({today.constData()});
}

} // namespace qnvex::bench
