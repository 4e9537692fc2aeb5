#pragma once

// The sales of goods: their lines goods by goods or by category, and their totals per customer, day and price.

#include "framework/forms.h"
#include "framework/kinds/report_form.h"

namespace qnvex::reports {

void registerGoodsSales(FormRegistry& forms);

/// The lines, and the totals.
void registerGoodsDetails(FormRegistry& forms);
void registerGoodsTotals(FormRegistry& forms);

/// The sales of a period per goods category.
ReportKind categoryTotalsReport();
/// Each goods item's purchases, purchase returns, sales and returns of a period side by side.
ReportKind goodsMovementsReport();
/// The same, net of returns, with what they come to in one month of the period on average.
ReportKind monthlyAveragesReport();

} // namespace qnvex::reports
