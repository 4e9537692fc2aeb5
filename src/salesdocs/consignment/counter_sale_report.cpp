// 寄售銷貨明細報表: the lines that customers sold off their counters over a period, with the slips that bill them.

#include "core/output/gathering.h"
#include "core/session/refusals.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "salesdocs/consignment/consignment.h"
#include "schema/catalogue.h"
#include "schema/tables/upoi.h"
#include "schema/tables/upoitem.h"

namespace qnvex::salesdocs {
namespace {

Report counterSaleLines(Session& session, const Criteria& criteria) {
    const Condition wanted = criteria.chosen(upoitem::goodno) && criteria.chosen(upoitem::ctmno) &&
                             criteria.between(upoi::tradedate, upoitem::tradedate);
    // Live and carried forward alike: a counter's sales read the same before and after a carry-forward.
    const std::vector<ColumnDef> order{upoitem::tradedate, upoitem::upno, upoitem::line_no};
    const auto lines = [&](bool carried) {
        return criteria.narrowed(from(liveOrTwin(upoitem::table, carried), upoitem::table.name).where(wanted), order);
    };
    return {.rows = gatherRows(session.store, true, lines(false), lines(true), order)};
}

ReportKind counterSaleReport() {
    return {
        .caption = "寄售銷貨明細報表",
        .criteria = rows({
            {range(upoi::tradedate, "銷貨期間 從")},
            {range(upoitem::ctmno, "客戶代號 從", refer::customer)},
            {range(upoitem::goodno, "貨品代號 從", refer::goodsItem)},
            {masterdata::customerList(upoitem::ctmno)},
            {masterdata::goodsList(upoitem::goodno)},
        }),
        .layout = "rpdayupoi",
        .run = counterSaleLines,
        .whenEmpty = {BoxKind::information, refusals::noSuchData},
    };
}

} // namespace

void registerCounterSaleReport(FormRegistry& forms) {
    forms.add("pdayupoi", counterSaleReport);
}

} // namespace qnvex::salesdocs
