/*
 * Enters the goods sales reports in the form registry by code.
 */
#include "reports/goods_sales/goods_sales.h"

namespace qnvex::reports {

void registerGoodsSales(FormRegistry& forms) {
    registerGoodsDetails(forms);
    // Adds pdaygout and poutpgtot, whose builders are local to their own file.
    registerGoodsTotals(forms);
    forms.add("pgktot", categoryTotalsReport);
    forms.add("pginout", goodsMovementsReport);
    forms.add("pmoutavg", monthlyAveragesReport);
}

} // namespace qnvex::reports
