// The consumers' purchases at the counters: what each bought, who bought most, and which goods categories sold. A
// consumer is named only by a counter sale (`upoi.consno`), so these read the counter sales' lines.

#include "core/lookup/lookup.h"
#include "core/output/gathering.h"
#include "core/session/refusals.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "salesdocs/consignment/consignment.h"
#include "schema/catalogue.h"
#include "schema/tables/consumer.h"
#include "schema/tables/goods.h"
#include "schema/tables/upoi.h"
#include "schema/tables/upoitem.h"
#include "trade/amounts/totals.h"

namespace qnvex::salesdocs {
namespace {

constexpr auto amount = numberColumn("amount");
constexpr auto rank = integerColumn("rank");

const Reference consumers{consumer::consno, "seekcons"};

/// The period's counter-sale lines of the consumers of the range, each with its consumer, goods category and amount.
WorkTable consumersLines(Session& session, const Criteria& criteria) {
    const Condition wanted = criteria.between(upoi::tradedate, upoitem::tradedate) && upoi::consno != QString() &&
                             criteria.range(upoi::consno) && criteria.range(upoitem::goodno);
    WorkTable lines({upoi::consno, consumer::consname, upoitem::tradedate, upoitem::upno, upoitem::goodno,
                     goods::goodname, goods::kindno, upoitem::tradeqty, upoitem::saleprice, amount});
    const int decimals = session.decimals().amount;
    // Live and carried forward alike, so that a carry-forward leaves what a consumer bought as it was.
    const auto sold = [&](bool carried) {
        return from(liveOrTwin(upoitem::table, carried), upoitem::table.name)
            .join(liveOrTwin(upoi::table, carried), upoi::upno == upoitem::upno, upoi::table.name)
            .leftJoin(consumer::table, consumer::consno == upoi::consno)
            .leftJoin(goods::table, goods::goodno == upoitem::goodno)
            .select({upoi::consno, consumer::consname, upoitem::tradedate, upoitem::upno, upoitem::line_no,
                     upoitem::goodno, goods::goodname, goods::kindno, upoitem::tradeqty, upoitem::saleprice})
            .where(wanted);
    };
    for (const Row& line : gatherRows(session.store, true, sold(false), sold(true),
                                      {upoi::consno, upoitem::tradedate, upoitem::upno, upoitem::line_no}))
        lines.append(line).set(amount, trade::lineAmount(line, decimals));
    return lines;
}

Item criteriaOf() {
    return rows({
        {range(upoi::tradedate, "銷貨期間 從")},
        {range(upoi::consno, "消費者代號 從", consumers)},
        {range(upoitem::goodno, "貨品代號 從", refer::goodsItem)},
    });
}

ReportKind consumerSales() {
    return {.caption = "消費者銷貨明細表",
            .criteria = criteriaOf(),
            .layout = "rpdaycons",
            .run = [](Session& session, const Criteria& criteria) -> Report {
                return {.rows = consumersLines(session, criteria)};
            },
            .whenEmpty = {BoxKind::information, refusals::noSuchData}};
}

/// Each consumer's quantity and amount over the period, the most first, ranked.
Report consumerRanking(Session& session, const Criteria& criteria) {
    WorkTable totals =
        consumersLines(session, criteria).totals({upoi::consno, consumer::consname}, {upoitem::tradeqty, amount});
    totals.sort({descending(amount), upoi::consno});
    WorkTable ranked = totals.widened({rank});
    for (int place = 1; Row & row : ranked)
        row.set(rank, place++);
    return {.rows = std::move(ranked)};
}

ReportKind consumerRankingReport() {
    return {.caption = "消費者銷貨排名表",
            .criteria = criteriaOf(),
            .layout = "rpconstot",
            .run = consumerRanking,
            .whenEmpty = {BoxKind::information, refusals::noSuchData}};
}

/// What the consumers bought of each goods category over the period.
Report categorySales(Session& session, const Criteria& criteria) {
    WorkTable totals = consumersLines(session, criteria).totals({goods::kindno}, {upoitem::tradeqty, amount});
    totals.sort({goods::kindno});
    return {.rows = std::move(totals)};
}

ReportKind categorySalesReport() {
    return {.caption = "銷售貨品類別統計",
            .criteria = criteriaOf(),
            .layout = "rpconskind",
            .run = categorySales,
            .whenEmpty = {BoxKind::information, refusals::noSuchData}};
}

} // namespace

void registerConsumerReports(FormRegistry& forms) {
    forms.add("pdaycons", consumerSales);
    forms.add("pconstot", consumerRankingReport);
    forms.add("pconskind", categorySalesReport);
}

} // namespace qnvex::salesdocs
