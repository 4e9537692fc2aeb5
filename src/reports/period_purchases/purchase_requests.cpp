// The lines of the purchase requests of a period, request by request.

#include "masterdata/goods/fields.h"
#include "masterdata/references.h"
#include "masterdata/shared/by_project.h"
#include "masterdata/shared/choosers.h"
#include "reports/period_purchases/kinds.h"
#include "schema/tables/goods.h"
#include "schema/tables/poitem.h"
#include "schema/tables/prepo.h"
#include "schema/tables/sup.h"
#include "trade/refusals.h"

namespace qnvex::reports {
namespace {

/// Starts blank, so that lines whose code is blank or not on file come too, and ends at the greatest code on file.
Range fromBlank(Range codes) {
    codes.from.firstValue = [column = codes.from.column](Session&) { return column.blank(); };
    return codes;
}

Report requestLines(Session& session, const Criteria& criteria) {
    // The dates start from the requests' headers and choose lines by their own date.
    const Condition wanted = criteria.chosen(poitem::goodno) && criteria.chosen(poitem::supno) &&
                             criteria.between(prepo::datadate, poitem::datadate) && criteria.oneOrRange(prepo::caseno);
    const Query lines = from(poitem::table)
                            .leftJoin(sup::table, sup::supno == poitem::supno)
                            .leftJoin(goods::table, goods::goodno == poitem::goodno)
                            .leftJoin(prepo::table, prepo::prepono == poitem::prepono)
                            .alsoSelect({sup::supname, goods::goodname, prepo::caseno})
                            .where(wanted)
                            .orderBy({poitem::prepono, poitem::datadate, poitem::line_no});
    return {.rows = session.store.fetch(criteria.narrowed(lines, {}))};
}

} // namespace

ReportKind requestsReport() {
    return {
        .caption = "期間廠商採購明細列印",
        .criteria = rows({
            {fromBlank(masterdata::goodsRange(poitem::goodno))},
            {range(prepo::datadate, "查詢日期 從")},
            {fromBlank(range(poitem::supno, "廠商代號 從", refer::supplier))},
            {masterdata::goodsList(poitem::goodno)},
            {masterdata::supplierList(poitem::supno)},
        }),
        .layout = "rpdayprepo",
        .run = requestLines,
        .whenEmpty = {BoxKind::information, refusals::nothingFound},
    };
}

ReportKind projectRequestsReport() {
    return masterdata::byProject(requestsReport(), prepo::caseno, "專案請購明細報表", {{"rpdayprepo", "rpcasedaypr"}});
}

} // namespace qnvex::reports
