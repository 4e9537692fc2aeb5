// What the warehouse stock report adds up, as bare SQLite would on a plain connection.

#include "firms.h"
#include "measure.h"
#include "stock.h"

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

} // namespace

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
