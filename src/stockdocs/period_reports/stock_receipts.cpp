// What was received into stock over a period: the lines of the stock receipts.

#include "framework/forms.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/goods.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "stockdocs/period_reports/lines.h"
#include "stockdocs/period_reports/period_reports.h"
#include "stockdocs/shared/criteria.h"

namespace qnvex::stockdocs {

using namespace insitem;

namespace {

Report receivedLines(Session& session, const Criteria& criteria) {
    // By the date and the warehouse of each line, whatever its receipt's header says.
    const Condition wanted =
        criteria.between(instock::datadate, datadate) && chosenGoods(criteria, goodno) && criteria.range(stno);
    return {.rows = periodLines(session.store, criteria, table, wanted, {datadate, itradeno})};
}

ReportKind receiptReport() {
    return {
        .caption = "期間入庫資料列印",
        .criteria = rows({
            {goodsRange()},
            {masterdata::goodsList(goods::goodno)},
            {range(instock::datadate, "入庫期間 從")},
            {range(stno, "庫        別 從", refer::warehouse)},
            {historyBox()},
        }),
        .layout = "rpdayinstock",
        .run = receivedLines,
    };
}

} // namespace

void registerStockReceiptReports(FormRegistry& forms) {
    forms.add("pdayinstock", receiptReport);
}

} // namespace qnvex::stockdocs
