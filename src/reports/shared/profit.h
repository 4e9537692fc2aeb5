#pragma once

// What the profit reports share: the lines they add up, each with its sales amount and cost amount in home currency,
// and the percentages and order of the totals they make of them.

#include "reports/shared/sales_lines.h"
#include "reports/shared/totals.h"
#include "schema/tables/opitem.h"
#include "trade/amounts/analysis.h"

namespace qnvex::reports {

/// Beside each profit line: the goods' average cost, in home currency, and its code, blank when the goods is not on
/// file.
inline constexpr auto goodsCost = numberColumn("goodscost", 14, 4);
inline constexpr auto goodsOnFile = textColumn("ggoodno", 20);

/// How a report costs the returns that it nets in.
struct ReturnCosting {
    /// Every return at the goods' present average cost, whatever it keeps.
    bool atGoodsCost = false;
    /// A return without a cost at the goods' average cost.
    bool zeroAtGoodsCost = false;
    /// The kept cost rounded to the price decimals first.
    bool roundedToPrice = false;
};

struct ProfitQuery {
    /// The sales lines; the slip's `taxmark`, the goods' `notaxmk` and the two columns above are added.
    LineQuery sales;
    /// The return lines, when the report nets them in; the same columns are added.
    std::optional<LineQuery> returns = {};
    ReturnCosting returnCosting = {};
    /// Whether a line without a cost takes the goods' average cost: as a:103 says, unless the report decides.
    std::optional<bool> fillsZeroCosts = {};
    /// Each sales line counts its slip's `amount` and `tax` for its sales amount, as a report of one row per slip
    /// does; both are added to the columns.
    bool salesOfSlip = false;
    /// The tax as the slips alone say it (`trade::AnalysisTax::ofSlips`), as the goods ranking counts the sales.
    bool taxBySlips = false;
    /// How a line's sales amount is counted, for a report of sales that counts it as the profit reports do not.
    trade::SalesAmountRule salesAmount = trade::SalesAmountRule::analysed;
    /// The column, beside the line's own, that the sales amount goes into: `saleprice` then keeps the line's price,
    /// and no cost amount is put. Into `saleprice` where none is named.
    std::optional<ColumnDef> salesInto = {};
    /// The column of the line that its rate is read from, such as its slip's rate taken beside it.
    Name rate = opitem::exrate.name;
    /// The totals of `profitTotals` keep of a group's first line only what the layout prints, what the report `needs`,
    /// the keys and the sums, not what costing read: a year's groups may be a million rows.
    bool totalsAsPrinted = false;
    /// The report prints rows of its own, made of the totals, and none of the lines' columns: the lines are read with
    /// only what costing and `needs` take, whatever the layout reads, and the totals keep of a group's first line only
    /// the keys, the sums and what the report `needs`.
    bool ownRows = false;
};

/// Whether the profit reports net the returns in (2:131).
bool netsReturns(const Settings& settings);

/// What a page of profit says, as `cRetcost`, of the cost at which it takes its returns back, so that a clerk who
/// reconciles two reports of differing rules sees why they differ; nothing where it nets no returns in.
QString returnCostNote(const Session& session, const ProfitQuery& query);

/// The sales lines and the return lines, these with their quantity negated. Afterwards `cost` is the unit cost that
/// counts, a zero one filled from the goods when a:103 asks; `saleprice` is the line's sales amount and `saleprice2`
/// its cost amount, in home currency, with or without the tax as the settings ask, to the report's decimals. A cost
/// taken from the goods is in home currency and is never multiplied by the line's rate.
WorkTable profitLines(Session& session, const Criteria& criteria, const ProfitQuery& query);

/// The same lines one at a time, sales and then returns, read at one moment, for a report that only adds them up.
void forEachProfitLine(Session& session, const Criteria& criteria, const ProfitQuery& query,
                       const std::function<void(const Row&)>& visit);
/// The lines added up by `keys`, texts, days or numbers, in key order: the sales and cost amounts, or `sums`, over the
/// group, and the other columns of its first line. A year of lines is never held.
WorkTable profitTotals(Session& session, const Criteria& criteria, const ProfitQuery& query,
                       const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& sums = {});

/// How many totals profitTotals() makes, and how many of them each value of the first key has, in the order of those
/// values. The lines are read as the totals read them, without costing them. None where they cannot be read in place.
struct GroupCount {
    qint64 total = 0;
    std::vector<std::pair<QString, qint64>> ofFirst;
};
/// What a report needs of every sales line before its first page, beside the count of its totals: `visit` sees each
/// line as the count reads it, on the thread of its stretch, with the columns of `reads` too.
struct LinesGlance {
    std::vector<ColumnDef> reads;
    StretchVisitor visit;
    /// Of `reads`, the numbers that `visit` only adds up: a store that brings rows dearly gives the glance groups of
    /// lines alike in the other columns read, as glanceAtSoldLines() gives them, apart from the count.
    std::vector<ColumnDef> adds = {};
};
std::optional<GroupCount> countProfitTotals(Session& session, const Criteria& criteria, const ProfitQuery& query,
                                            const std::vector<ColumnDef>& keys, const LinesGlance& glance = {});

/// The totals of profitTotals() a part at a time as the pages are laid out, for totals that may be nearly as many as a
/// year's lines: their number, and where each part's run of the first key's values begins, are counted first from the
/// query's lines, and each part is then added up of the lines of `ofParts`, the same query with its ranges out of the
/// indexes' reach, of its run, which they find through the first key's index, each value's in the order of their ids,
/// as the file holds them. The first key is a text of the lines. Each part is finished by `finish`; `glance` sees each
/// sales line as they are counted. None where the lines cannot be counted so, or there are none, and on a store that
/// orders texts otherwise than values do. The first key may be one of the slip's that the lines take, on a store that
/// brings rows dearly, which adds up each part itself.
std::shared_ptr<RowStream> profitTotalStream(Session& session, const Criteria& criteria, const ProfitQuery& query,
                                             const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& sums,
                                             const ProfitQuery& ofParts, RowStream::Finish finish,
                                             const LinesGlance& glance = {});

/// The return lines alone, added up by `keys` as profitTotals() adds them up among the sales: what netting them in
/// takes off. No rows where the query nets no returns in.
WorkTable returnTotals(Session& session, const Criteria& criteria, const ProfitQuery& query,
                       const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& sums = {});

/// A part in percent of a whole: 0 when either is 0, and never positive over a negative whole.
Decimal percentOf(const Decimal& part, const Decimal& whole);

struct ProfitTotals {
    Decimal sales;
    Decimal cost;
    Decimal profit;
};

/// Over rows of summed `saleprice` and `saleprice2`: each row's margin (`pqty1`), its profit in percent of the total
/// cost (`pqty2`) and of the total profit (`pqty4`), to three decimals. The totals add each term rounded to
/// `decimals`. The rows are widened for them, and for `alsoAdded`, blank, at once.
ProfitTotals putPercentages(WorkTable& totals, int decimals, const std::vector<ColumnDef>& alsoAdded = {});

/// The query with the columns that putPercentages() adds beside its lines, 0, and `alsoAdded` too: totals of many
/// groups made of them need not be copied to be widened.
ProfitQuery withRoomForPercentages(ProfitQuery query, const std::vector<ColumnDef>& alsoAdded = {});

enum class ProfitOrder { byProfit = 1, byMargin };

/// The highest profit, or margin, first; ties keep their order. By profit, a row whose sales and cost are both negative
/// stands where the opposite of its profit would, unless `asItIs`.
void rankByProfit(WorkTable& totals, ProfitOrder order, bool asItIs = false);

} // namespace qnvex::reports
