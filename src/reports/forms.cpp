/*
 * Passes one registry to the registration function of each group of reports in turn, and keeps
 * nothing itself. A new group needs its header included here and its call added to registerForms,
 * or its forms are not registered by this path.
 */
#include "reports/forms.h"

#include "reports/commissions/commissions.h"
#include "reports/consignment_in/consignment_in.h"
#include "reports/customer_analysis/customer_analysis.h"
#include "reports/customer_goods/customer_goods.h"
#include "reports/deliveries/deliveries.h"
#include "reports/front_desk/front_desk.h"
#include "reports/goods_sales/goods_sales.h"
#include "reports/period_purchases/period_purchases.h"
#include "reports/points/points.h"
#include "reports/profit/profit_reports.h"
#include "reports/projects/projects.h"
#include "reports/rankings/rankings.h"
#include "reports/sales_details/sales_details.h"
#include "reports/sales_queries/sales_queries.h"
#include "reports/salespeople/salespeople.h"
#include "reports/supplier_notices/supplier_notices.h"

namespace qnvex::reports {

void registerForms(FormRegistry& forms) {
    registerSalesDetails(forms);
    registerSalesQueries(forms);
    registerGoodsSales(forms);
    registerSalespeople(forms);
    registerCommissions(forms);
    registerRankings(forms);
    registerCustomerAnalysis(forms);
    registerProfitReports(forms);
    // Goes on to three further functions, which add ptotsend, pdosender and pckpro.
    registerDeliveries(forms);
    registerPeriodPurchases(forms);
    registerCustomerGoods(forms);
    registerProjectReports(forms);
    // Adds pdatesales, pdateclass, pcard and psdatesales, which share one criteria panel.
    registerFrontDeskReports(forms);
    registerSupplierNotices(forms);
    registerPointsReports(forms);
    registerConsignmentIn(forms);
}

} // namespace qnvex::reports
