/*
 * Lists a period's returned lines and enters this folder's report forms in the registry. What is
 * typed in the form of returnsReport reaches returnDetails as criteria, which become one query on
 * the return lines with a few columns of their slips. The rows then go to the form's layout.
 */
#include "reports/sales_details/sales_details.h"

#include "masterdata/goods/fields.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "reports/sales_details/kinds.h"
#include "reports/shared/sales_lines.h"
#include "schema/tables/obitem.h"
#include "schema/tables/outback.h"

namespace qnvex::reports {
namespace {

using masterdata::customerList;
using masterdata::goodsList;

Report returnDetails(Session& session, const Criteria& criteria) {
    // The period is typed under outback::tradedate, the column that the form's range names, but is
    // compared with the line's own date.
    WorkTable lines = returnedLines(session, criteria,
                                    {.wanted = criteria.between(outback::tradedate, obitem::tradedate) &&
                                               criteria.chosen(obitem::ctmno) && criteria.chosen(obitem::goodno) &&
                                               inGroups(session, obitem::dtgno),
                                     .slip = {{outback::tax}, {outback::salesno}, {outback::remark}},
                                     .order = {obitem::tradedate, obitem::tradeno},
                                     .needs = {outback::tax}});
    // A slip's tax comes with each of its lines: of three lines with a tax of 50, only the last
    // keeps it, so that the column adds up to 50 and not 150.
    lines.keepOnLastOf({obitem::tradeno}, {outback::tax});
    return {.rows = std::move(lines)};
}

ReportKind returnsReport() {
    return {
        .caption = "期間銷退資料列印",
        .criteria = rows({
            {range(outback::tradedate, "銷退期間 從")},
            {masterdata::customerRange(obitem::ctmno)},
            {masterdata::goodsRange(obitem::goodno)},
            {customerList(obitem::ctmno)},
            {goodsList(obitem::goodno)},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = "rpdayob",
        .run = returnDetails,
    };
}

} // namespace

// The functions are handed over uncalled, so no form is built here.
void registerSalesDetails(FormRegistry& forms) {
    forms.add("pdayob", returnsReport);
    forms.add("pdayo", periodSalesReport);
    forms.add("pdayoc", customerSalesReport);
    forms.add("pdayopl", regionSalesReport);
    forms.add("punctm", inactiveCustomersReport);
    forms.add("pdayobl", accessoriesReport);
    forms.add("pproinp", refillsReport);
}

} // namespace qnvex::reports
