/*
 * Enters three reports into the form registry under their form names; their builder functions are
 * declared here, so signatures must match the definitions.
 */
#include "reports/customer_goods/customer_goods.h"

#include "framework/kinds/report_form.h"

namespace qnvex::reports {

ReportKind customerGoodsProfitReport();
ReportKind salesStatisticsReport();
ReportKind monthGoodsReport();

void registerCustomerGoods(FormRegistry& forms) {
    forms.add("pcgpro", customerGoodsProfitReport);
    forms.add("pdcgpro", salesStatisticsReport);
    forms.add("poutpgtot2", monthGoodsReport);
}

} // namespace qnvex::reports
