#pragma once

// A year of amounts spread over its months: one row per code, with an amount column for each month and the year's
// total, as the yearly sales of salespersons and customers show them.

#include "core/output/criteria.h"
#include "core/session/session.h"
#include "framework/controls/field.h"
#include "platform/store/work_table.h"
#include "reports/shared/totals.h"

#include <array>
#include <functional>
#include <map>

namespace qnvex::reports {

/// `jan` .. `dec`, each the amounts of that month with three decimals.
extern const std::array<Column<Decimal>, 12> monthColumns;
/// The sum of the twelve.
constexpr auto yearTotal = asTotal(numberColumn("subtot", 14, 3));

/// The year as a screen shows and takes it: 113 for 2024 in the era date style, 2024 in the others.
constexpr auto yearNumber = numberColumn("year", 4, 0);
/// The present year, as the date style counts it.
Field yearBox(const QString& caption);
/// The first and the last day of the year typed in that date style.
std::pair<Date, Date> daysOfYear(int typed, DateStyle style);

/// The headings of the twelve month columns of the year typed in that date style, `cM1` to `cM12`, each month
/// headed as every report heads one (`monthHeading`).
std::map<QString, Value> monthHeadings(int typed, DateStyle style);
/// The same for the year of the criteria's year box.
std::map<QString, Value> monthHeadings(Session& session, const Criteria& criteria);

/// The month (1 to 12) that a row falls in, or 0 for none.
using MonthOf = std::function<int(const Row&)>;
/// The month of a date.
MonthOf monthOfDate(const Column<Date>& date);

/// One row per distinct `key` of the rows, in key order, holding the key, the twelve month columns and the year's
/// total: each row's `amount` is added into the column of its month, and a month without any holds 0. A month's
/// figure is its rows' sum held with the column's three decimals; the total adds up the twelve as they are held. The
/// rows are taken to be of one year; a row without a month adds to no column, and its code still has a row.
WorkTable spreadOverMonths(const WorkTable& rows, const ColumnDef& key, const MonthOf& month,
                           const Column<Decimal>& amount);

} // namespace qnvex::reports
