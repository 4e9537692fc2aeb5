// The customers who should be buying again within a period: the day that each line of a sale was reckoned to last
// until, by the customer's own list of goods, from the customer's latest sale of each goods item.

#include "core/output/gathering.h"
#include "masterdata/goods/fields.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "reports/sales_details/kinds.h"
#include "reports/shared/sales_lines.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"

namespace qnvex::reports {
namespace {

/// Of each customer and goods item, the day of its latest sale, carried forward too where the criteria ask for them.
std::map<std::pair<QString, QString>, Date> latestSales(Session& session, const Criteria& criteria,
                                                        const QStringList& customers) {
    std::map<std::pair<QString, QString>, Date> latest;
    const auto read = [&](const TableDef& lines) {
        session.store.forEach(
            from(lines, opitem::table.name)
                .select({opitem::ctmno, opitem::goodno, {opitem::tradedate, sql::max(opitem::tradedate)}})
                .where(oneOf(opitem::ctmno, customers) && opitem::btype != 1 && openingsLeftOut(opitem::hmark))
                .groupBy({opitem::ctmno, opitem::goodno}),
            [&](const Row& row) {
                Date& day = latest[{row[opitem::ctmno], row[opitem::goodno]}];
                day = std::max(day, row[opitem::tradedate]);
            });
    };
    Transaction reading(session.store, Transaction::Mode::read);
    for (const TableDef* lines : criteria.tables(opitem::table, hopitem::table))
        read(*lines);
    reading.commit();
    return latest;
}

/// The lines whose refill falls in the period. No index has the refill dates, so the whole file of lines is read, in
/// its order and in stretches at once; nor does walking the index of the customers or the goods over a range of them
/// spare anything, as it fetches each line from another place in the file.
WorkTable linesDue(Session& session, const Criteria& criteria) {
    const LineQuery query{.wanted = criteria.between(opitem::inpdate) && opitem::inpdate != Date() &&
                                    criteria.range(opitem::ctmno, reached(opitem::ctmno, true)) &&
                                    criteria.range(opitem::goodno, reached(opitem::goodno, true)) &&
                                    inGroups(session, opitem::dtgno),
                          .slip = {{outp::salesno}},
                          .order = {opitem::ctmno, opitem::inpdate, opitem::goodno, opitem::tradedate},
                          .needs = {opitem::ctmno, opitem::inpdate, opitem::goodno, opitem::tradedate},
                          .anyOrder = true,
                          .wholeFile = true};
    return soldLinesReadInPlace(session, criteria, query);
}

Report refills(Session& session, const Criteria& criteria) {
    WorkTable lines = linesDue(session, criteria);
    QStringList customers;
    for (const Row& line : lines)
        if (customers.isEmpty() || customers.back() != line[opitem::ctmno])
            customers << line[opitem::ctmno];
    // A customer who has bought the goods again since needs no reminder of this sale.
    const auto latest = latestSales(session, criteria, customers);
    lines.removeIf([&](const Row& line) {
        const auto found = latest.find({line[opitem::ctmno], line[opitem::goodno]});
        return found != latest.end() && found->second > line[opitem::tradedate];
    });
    return {.rows = std::move(lines)};
}

} // namespace

ReportKind refillsReport() {
    Range due = range(opitem::inpdate, "補貨日期 從", Prefill::today);
    due.to.firstValue = [](Session& session) { return Value(session.today().addDays(30)); };
    return {
        .caption = "期間客戶補貨明細",
        .criteria = rows({
            {due},
            {masterdata::customerRange(opitem::ctmno)},
            {masterdata::goodsRange(opitem::goodno)},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = "rpproinp",
        .run = refills,
        .whenEmpty = {BoxKind::information, refusals::noSuchData},
    };
}

} // namespace qnvex::reports
