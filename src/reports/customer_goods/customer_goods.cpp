#include "reports/customer_goods/customer_goods.h"

#include "framework/kinds/report_form.h"

namespace qnvex::reports {

ReportKind customerGoodsProfitReport();

void registerCustomerGoods(FormRegistry& forms) {
    forms.add("pcgpro", customerGoodsProfitReport);
}

} // namespace qnvex::reports
