/*
 * Reckons a partner's statement from its slips and returns, and sums its advances around a month.
 * A single statement and one of a batch both end in reckonedStatement(), which passes over the
 * slips, then the returns, adding to one shared set of figures. The months' totals are added
 * during the slip pass or after both passes, as the reckoning decides. The slips to list are kept
 * as ids and read again, so everything runs in one read transaction.
 */
#include "trade/settlement/statement.h"

#include "schema/tables/cashin.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/preout.h"
#include "trade/amounts/totals.h"
#include "trade/settlement/settlement.h"
#include "trade/settlement/statement_reader.h"

namespace qnvex::trade {

// The side holds references and a batch keeps a reference to the side, so it is static and
// outlives every caller.
const StatementSide& customerStatements() {
    static const StatementSide side{receivables(), opitem::table, obitem::table};
    return side;
}

const StatementSide& supplierStatements() {
    static const StatementSide side{payables(), ipitem::table, ibitem::table};
    return side;
}

namespace statements {

// `batch` holds the documents already read for many partners, or is null when the statement stands
// alone.
Statement reckonedStatement(Session& session, const StatementSide& side, const StatementRules& rules,
                            const StatementOf& of, const StatementBatch::ReadDocuments* batch) {
    const StatementReader read(session, side, rules, of, batch);
    const Reckoning reckon(session, rules);
    const Ledger& ledger = side.ledger;
    // The slips are read twice, the listed ones the second time: both times as they stand at once.
    Transaction reading(session.store, Transaction::Mode::read);
    Statement statement;
    StatementFigures& figures = statement.figures;

    // Where the totals come from the documents, a slip is in them as it is read; else they are added up after.
    std::vector<std::pair<Reckoned, bool>> monthSlipsLater;
    std::vector<Value> listedSlips; // by row id
    read.forEachSlip([&](const Reckoned& slip) {
        // Any remainder but zero is open, so a slip with a negative one still enters the balance.
        const bool open = !slip.unpaid().isZero();
        if (slip.earlier) {
            if (open && reckon.admitted(slip))
                figures.broughtForward += reckon.unpaidOn(slip);
            return;
        }
        ++figures.slipCount;
        // A slip that is not listed still counts in the months' totals, as what the statement leaves out.
        const bool shown = open || rules.settledSlipsListed;
        if (reckon.totalsAsRead())
            reckon.totalAsRead(figures, {&slip, shown}, false);
        else
            monthSlipsLater.emplace_back(slip, shown);
        if (!shown)
            return;
        // Admission decides the sums and `lists` the rows, separately: a slip may be listed
        // without counting in the unpaid.
        if (reckon.admitted(slip))
            figures.unpaid += reckon.unpaidOn(slip);
        if (reckon.lists(slip))
            listedSlips.push_back(slip.id);
    });
    const WorkTable returns = read.documents(ledger.returns);
    std::vector<MonthDocument> monthSlips, monthReturnsTotalled;
    // Pointers are taken only now that `monthSlipsLater` has stopped growing; a reallocation would
    // leave earlier ones dangling.
    for (const auto& [slip, shown] : monthSlipsLater)
        monthSlips.push_back({&slip, shown});
    std::vector<Row> openReturns;
    std::vector<Reckoned> reckonedReturns;
    // `monthReturnsTotalled` keeps pointers into this vector, so it must never reallocate: one
    // place is reserved for each row.
    reckonedReturns.reserve(size_t(returns.size()));
    for (const Row& row : returns) {
        const Reckoned& returned = reckonedReturns.emplace_back(read.reckoned(row));
        // 1 is a return still open, 2 one that a write-off has offset. With another value a return
        // of the months enters the count, and the totals only where every return is totalled.
        const int paymark = row[outback::paymark];
        if (returned.earlier) {
            if (paymark == 1 && reckon.admitted(returned))
                figures.earlierReturns -= reckon.totalOf(returned);
            continue;
        }
        ++figures.returnCount;
        if (paymark == 1 || rules.everyReturnTotalled)
            monthReturnsTotalled.push_back({&returned, paymark == 1});
        if (paymark == 1) {
            if (reckon.admitted(returned))
                figures.openReturns += reckon.totalOf(returned);
            // The mark still tells a return from a slip once documents() has put both in one
            // table.
            if (reckon.lists(returned))
                openReturns.emplace_back(row).set(outp::clsmark, "a");
        } else if (paymark == 2 && reckon.admitted(returned)) {
            figures.offsetReturns += reckon.totalOf(returned);
        }
    }
    statement.returns = WorkTable(returns.shape(), std::move(openReturns));
    statement.slips = read.listed(ledger.slips, listedSlips);
    // Must follow the loop, which completes `earlierReturns`. With 100 unpaid on earlier slips and
    // 30 of earlier open returns, 100 + (-30) brings 70 forward; 50 unpaid in the months less 20
    // of open returns then makes 100 due.
    figures.broughtForward += figures.earlierReturns;
    // Else each at the rate of its first line.
    const auto firstLines = [&](const TableDef& lines, const std::vector<MonthDocument>& documents) {
        return reckon.totalsAsRead() ? std::map<QString, Row>() : read.firstLines(lines, documents);
    };
    // Slips totalled as they were read are not in `monthSlips`, so none is added twice; the
    // returns always wait for the call below.
    reckon.totals(figures, monthSlips, firstLines(side.slipLines, monthSlips), false);
    reckon.totals(figures, monthReturnsTotalled, firstLines(side.returnLines, monthReturnsTotalled), true);

    // The partner's documents of the months, whatever their kind and department.
    if (!read.readsAllOfMonths()) {
        // Replaces the counts made in the loops, which saw only the documents that the reader let
        // through.
        const auto count = [&](const TableDef& table) {
            const auto own = [&](auto column) { return in(table.name, column); };
            return int(session.store.count(from(table).where(
                own(ledger.partner) == of.partner &&
                (of.dates ? between(own(outp::tradedate), of.dates->first, of.dates->second)
                          : own(outp::monthsec) >= of.firstMonth && own(outp::monthsec) <= of.lastMonth))));
        };
        figures.slipCount = count(ledger.slips);
        figures.returnCount = count(ledger.returns);
    }
    reading.commit();
    return statement;
}

} // namespace statements

// Names that differ only in case become one entry.
std::set<QString> namesOf(const std::vector<ColumnDef>& columns) {
    std::set<QString> names;
    for (const ColumnDef& column : columns)
        names.insert(column.name.toString().toLower());
    return names;
}

// The returns follow all the slips; the two are not merged by date.
WorkTable Statement::documents() const {
    WorkTable rows(slips.shape());
    rows.append(slips);
    rows.append(returns);
    return rows;
}

Statement statementOf(Session& session, const StatementSide& side, const StatementRules& rules, const StatementOf& of) {
    return statements::reckonedStatement(session, side, rules, of, nullptr);
}

// `firstDay` must be the first of its month, or a date earlier in that month would count both as
// before and as received. For 1 May, an advance of 300 in April gives `before` 300, one of 100 in
// May `received` 100, and both make `total` 400; a write-off of 50 in May adds to `used` alone.
AdvanceFigures advanceFigures(Session& session, const Ledger& ledger, const QString& partner, Date firstDay) {
    AdvanceFigures figures;
    const auto inMonth = [&](Date date) { return date.year() == firstDay.year() && date.month() == firstDay.month(); };
    // Each row is rounded before it is added: at rate 1 and two decimals, 0.004 twice gives 0, not
    // 0.01.
    const auto atRate = [&](const Row& row, const Decimal& amount) {
        return (amount * rateOf(row)).rounded(amountDecimals(session, ledger.decimals, row));
    };
    // No date limits the query, as `total` takes in later advances too.
    for (const Row& advance :
         session.store.fetch(from(ledger.advances).where(ledger.of(ledger.advances, ledger.partner) == partner))) {
        const Decimal amount = atRate(advance, advance[preout::preamt]);
        const Date date = advance[preout::datadate];
        figures.total += amount;
        if (date < firstDay)
            figures.before += amount;
        if (inMonth(date))
            figures.received += amount;
    }
    for (const Row& writeOff :
         session.store.fetch(from(ledger.writeOffs).where(ledger.of(ledger.writeOffs, ledger.partner) == partner))) {
        const Decimal used = atRate(writeOff, writeOff[cashin::prepay]);
        const Date date = writeOff[cashin::datadate];
        if (date < firstDay)
            figures.before -= used;
        if (inMonth(date))
            figures.used += used;
    }
    return figures;
}

} // namespace qnvex::trade
