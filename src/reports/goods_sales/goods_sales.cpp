#include "reports/goods_sales/goods_sales.h"

namespace qnvex::reports {

void registerGoodsSales(FormRegistry& forms) {
    registerGoodsDetails(forms);
    registerGoodsTotals(forms);
}

} // namespace qnvex::reports
