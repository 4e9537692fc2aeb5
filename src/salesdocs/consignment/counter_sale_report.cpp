// 寄售銷貨明細報表: the lines that customers sold off their counters over a period, with the slips that bill them.

#include "core/session/refusals.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "salesdocs/consignment/consignment.h"
#include "schema/tables/upoi.h"
#include "schema/tables/upoitem.h"

namespace qnvex::salesdocs {
namespace {

Report counterSaleLines(Session& session, const Criteria& criteria) {
    const Condition wanted = criteria.chosen(upoitem::goodno) && criteria.chosen(upoitem::ctmno) &&
                             criteria.between(upoi::tradedate, upoitem::tradedate);
    const Query query =
        from(upoitem::table).where(wanted).orderBy({upoitem::tradedate, upoitem::upno, upoitem::line_no});
    return {.rows = session.store.fetch(criteria.narrowed(query, {}))};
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
