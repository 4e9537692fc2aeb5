// The lines of the purchase requests of a period, request by request.

#include "core/output/gathering.h"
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

/// A period's request lines may be many: they come a part at a time as the pages are laid out, by a range of request
/// numbers through their index, the other ranges tested on the lines.
Report requestLines(Session& session, const Criteria& criteria) {
    // The dates start from the requests' headers and choose lines by their own date.
    const Condition wanted = criteria.range(poitem::goodno, unindexed(poitem::goodno)) &&
                             criteria.listed(poitem::goodno, unindexed(poitem::goodno)) &&
                             criteria.range(poitem::supno, unindexed(poitem::supno)) &&
                             criteria.listed(poitem::supno, unindexed(poitem::supno)) &&
                             criteria.between(prepo::datadate, unindexed(poitem::datadate)) &&
                             criteria.oneOrRange(prepo::caseno);
    const Query lines = from(poitem::table)
                            .leftJoin(sup::table, sup::supno == poitem::supno)
                            .leftJoin(goods::table, goods::goodno == poitem::goodno)
                            .leftJoin(prepo::table, prepo::prepono == poitem::prepono)
                            .alsoSelect({sup::supname, goods::goodname, prepo::caseno})
                            .where(wanted);
    // The currency shows where any line is in another: asked of the lines at once, not of every part of them.
    const bool foreign = session.store.any(lines.where(poitem::exrate != 0 && poitem::exrate != 1));
    return {.variables = {{"lForeign", foreign}},
            .stream = streamRows(session.store, criteria, lines, {poitem::prepono, poitem::datadate, poitem::line_no})};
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
