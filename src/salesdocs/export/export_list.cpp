// 期間出口明細報表: the invoice lines of a period, by customer, currency and goods, each in its currency and in the
// home currency at its invoice's rate, with the home-currency totals. Invoices have no twins carried forward and no
// data group, so the criteria ask for neither.

#include "core/output/gathering.h"
#include "core/settings/operation.h"
#include "masterdata/goods/fields.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/shared/choosers.h"
#include "salesdocs/export/export.h"
#include "schema/tables/currency.h"
#include "schema/tables/goods.h"
#include "schema/tables/iitem.h"
#include "schema/tables/invoice.h"

namespace qnvex::salesdocs {
namespace {

Report exportLines(Session& session, const Criteria& criteria) {
    const Condition wanted =
        criteria.between(iitem::datadate) && criteria.chosen(iitem::ctmno) && criteria.chosen(iitem::goodno);
    const Query lines = from(iitem::table)
                            .select({iitem::invono, iitem::datadate, iitem::ctmno, iitem::curtype, iitem::exrate,
                                     iitem::line_no, iitem::goodno, iitem::salcno, iitem::tradeqty, iitem::saleprice,
                                     goods::goodname, goods::unit, invoice::shipto})
                            .leftJoin(invoice::table, invoice::invono == iitem::invono)
                            .leftJoin(goods::table, goods::goodno == iitem::goodno)
                            .where(wanted);
    Report report{.rows = gatherRows(
                      session.store, false, lines, lines,
                      {iitem::ctmno, iitem::curtype, iitem::goodno, iitem::datadate, iitem::invono, iitem::line_no})};
    report.variables["nHomeDec"] = int(session.settings[setting::homeCurrencyDecimals]);
    return report;
}

ReportKind exportList() {
    return {
        .caption = "期間出口明細報表",
        .criteria = rows({
            {range(iitem::datadate, "出口日期 從")},
            {masterdata::customerRange(iitem::ctmno)},
            {masterdata::goodsRange(iitem::goodno)},
            {masterdata::customerList(iitem::ctmno)},
            {masterdata::goodsList(iitem::goodno)},
        }),
        .layout = "rpdout",
        .run = exportLines,
    };
}

} // namespace

void registerExportReports(FormRegistry& forms) {
    forms.add("pdout", exportList);
}

} // namespace qnvex::salesdocs
