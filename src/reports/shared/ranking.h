#pragma once

// The rankings: totals ranked greatest first, the first N of them or all, put out as a list or as a chart of one of
// the eleven chart types.

#include "framework/kinds/report_form.h"
#include "trade/amounts/analysis.h"

namespace qnvex::reports {

/// 1 to 11 a chart type of `report::chartTypeNames()`, by its number; 12 no chart, which puts out the list.
inline constexpr auto chartChoice = integerColumn("nchart");
inline constexpr int noChart = 12;
/// How many ranks are put out: 0 all of them, a negative number none.
inline constexpr auto topRanks = integerColumn("ntop");

/// 顯示名次, starting at 0, and 圖表選擇, starting at 不列印圖表.
Field topRanksBox();
Field chartOptions();

/// The list layout, or with a chart type chosen the chart layout, which reads the type from `nChart`.
LayoutRule listOrChart(const QString& list, const QString& chart);

/// The rows by `by`, greatest first and equal ones in the order that they stand, as many as 顯示名次 asks for, each
/// with its place in `rank` where it is given.
WorkTable ranked(const WorkTable& rows, const ColumnDef& by, const Criteria& criteria,
                 const std::optional<ColumnDef>& rank = {});

/// What a sales slip, or a return, counts for in a ranking: its analysed amount in home currency, negative for a
/// return. A return's row answers to the slip's columns by their names.
Decimal rankedSlipAmount(const Row& slip, bool isReturn, const trade::AnalysisTax& tax, int decimals);

/// The report of ranked rows, with the chart type that the chart layout draws and the decimals of its amounts.
Report rankingReport(WorkTable rows, const Criteria& criteria, int amountDecimals);

} // namespace qnvex::reports
