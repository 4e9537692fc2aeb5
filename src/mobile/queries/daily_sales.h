#pragma once

#include "core/session/session.h"
#include "framework/grid/pages.h"

namespace qnvex::mobile {

/// What a day's sales are asked for: the day, and lists of codes that narrow its lines; empty lists ask nothing.
struct SalesConditions {
    Date day;
    QString customers, goods, salespeople, warehouses;
};

/// A line's quantity times its price, in the amount decimals.
inline constexpr auto lineAmount = numberColumn("lineamount", 14, 4);

struct DaySales {
    /// The lines that pass the conditions, by slip and line, each shown with its slip's `stno` and `salesno`, the
    /// names of its customer, goods and salesperson, and `lineAmount`.
    Paged lines;
    /// Of the whole day, whatever the conditions: the slips' totals and taxes, each rounded to the amount decimals,
    /// the lines' quantities and the slips' customers, of whom a blank code is one.
    Decimal sales, tax, quantity;
    int customers = 0;
};

/// Gives each row the `names` of its customer (`ctmno`), from the customers that the user's data groups let them see;
/// others, and codes without a customer, have none.
void nameCustomers(Session& session, WorkTable& rows, const std::vector<ColumnDef>& names);

/// Every slip and line of the day and of the user's data groups counts, voided slips and every kind of line too.
DaySales dailySales(Session& session, const SalesConditions& wanted);

} // namespace qnvex::mobile
