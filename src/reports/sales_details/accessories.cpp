// The accessories that left or came back with the sales slips of a period, line by line.

#include "core/output/gathering.h"
#include "masterdata/goods/fields.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "reports/sales_details/kinds.h"
#include "reports/shared/sales_lines.h"
#include "schema/tables/hopitembl.h"
#include "schema/tables/houtp.h"
#include "schema/tables/opitembl.h"
#include "schema/tables/outp.h"

namespace qnvex::reports {
namespace {

/// Conditions on `opitembl` and `outp` hold for the lines carried forward too, which go by the same names; the lines of
/// the carry-forward's openings are no accessories of the period.
Query accessoryLines(const TableDef& lines, const TableDef& slips, const Condition& wanted) {
    return from(lines, opitembl::table.name)
        .leftJoin(slips, outp::tradeno == opitembl::tradeno, outp::table.name)
        .alsoSelect({outp::salesno})
        .where(wanted && openingsLeftOut(outp::hmark));
}

Report accessories(Session& session, const Criteria& criteria) {
    const Condition wanted = criteria.between(outp::tradedate, opitembl::tradedate) &&
                             criteria.range(opitembl::ctmno) && criteria.range(opitembl::goodno) &&
                             criteria.equals(opitembl::stno) && inGroups(session, outp::dtgno);
    return {.rows = gatherRows(session.store, criteria, accessoryLines(opitembl::table, outp::table, wanted),
                               accessoryLines(hopitembl::table, houtp::table, wanted),
                               {opitembl::tradedate, opitembl::tradeno, opitembl::line_no})};
}

} // namespace

ReportKind accessoriesReport() {
    return {
        .caption = "期間銷貨配件明細",
        .criteria = rows({
            {range(outp::tradedate, "銷貨期間 從", Prefill::thisMonth)},
            {masterdata::customerRange(opitembl::ctmno)},
            {masterdata::goodsRange(opitembl::goodno)},
            {combo(opitembl::stno, "庫       別", refer::warehouses)},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = "rpdayobl",
        .run = accessories,
        .whenEmpty = {BoxKind::information, refusals::noSuchData},
    };
}

} // namespace qnvex::reports
