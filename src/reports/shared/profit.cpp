/*
 * Gathers sales and return lines and gives each the sales and cost amounts from which profit is
 * figured. Costing extends the line queries with the columns it needs, counts each line's cost and
 * amounts, and writes them over the line's own columns. RowCosting applies it to rows, for
 * profitLines() as one table or eachProfitLine() one by one, while terms() states the same
 * arithmetic as query terms. Totals of costed lines then go through putPercentages() and
 * rankByProfit(), which read sales from `saleprice` and cost from `saleprice2`.
 */
#include "reports/shared/profit.h"

#include "core/settings/printing.h"
#include "reports/shared/profit_costing.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/amounts/analysis.h"
#include "trade/amounts/values_or_terms.h"

#include <algorithm>

namespace qnvex::reports {

using namespace profit;

namespace {

// The three percentages travel in columns named like a line's quantity terms: profit against the
// row's own sales, against the cost of all rows and against the profit of all rows.
constexpr auto margin = numberColumn("pqty1", 13, 3);
constexpr auto ofCost = numberColumn("pqty2", 13, 3);
constexpr auto ofProfit = numberColumn("pqty4", 13, 3);

// Adds to a line query what costing reads and what it writes. Sales and returns both pass through
// here, so the two kinds of line bring the same costing columns.
LineQuery withCosting(LineQuery query, const TableDef& lines, const ColumnDef& taxType,
                      const std::optional<ColumnDef>& salesInto, const Name& rate) {
    query.slip.push_back({taxType});
    query.goods.push_back({goods::notaxmk});
    // The goods item's cost and code are taken under names of their own, so that its cost does not
    // clash with the line's `cost`.
    query.goods.push_back({goods::cost, goodsCost.name});
    query.goods.push_back({goods::goodno, goodsOnFile.name});
    for (const ColumnDef& column : {ColumnDef(opitem::tradeqty), ColumnDef(opitem::saleprice), ColumnDef(opitem::cost),
                                    ColumnDef(opitem::saleprice2), ColumnDef(opitem::exrate), taxType,
                                    ColumnDef(goods::notaxmk), ColumnDef(goodsCost), ColumnDef(goodsOnFile)})
        query.needs.push_back(column);
    // The rate, where the report takes it under a name of its own.
    if (rate != opitem::exrate.name)
        query.needs.push_back(numberColumn(rate));
    if (salesInto) {
        // A receiving column that the line's table lacks is brought as 0, which gives put() a
        // place to write to.
        if (!lines.column(salesInto->name))
            query.also.emplace_back(*salesInto, Term(Decimal()));
        query.needs.push_back(*salesInto);
    }
    // What costing puts in place of the line's own.
    if (const ColumnDef& put = salesInto ? *salesInto : ColumnDef(opitem::saleprice2); lines.column(put.name))
        query.writtenOver.push_back(put);
    return query;
}

// A mark other than 1 to 3 gives no tax type, and the analysis receives an empty value instead of
// an assumed one.
std::optional<trade::TaxType> taxTypeOf(int taxmark) {
    switch (taxmark) {
    case 1:
        return trade::TaxType::added;
    case 2:
        return trade::TaxType::included;
    case 3:
        return trade::TaxType::zeroRated;
    default:
        return std::nullopt;
    }
}

/// The cost that costing counts of a line, in either arithmetic: of a return, as `returning` takes it (rounded to the
/// price's decimals, or the goods item's in its place, then fitted to the line's cost column); of either, the goods
/// item's, fitted, where the settings fill a cost of 0 so; and whether it is then in home currency, as the goods' costs
/// are. Of values, `goodsCost()` is asked only where the goods item's cost counts.
template <class Number, class Truth>
std::pair<Number, Truth> countedCost(const ReturnCosting* returning, bool fillsZero, int priceDecimals, Number cost,
                                     const auto& goodsCost, const auto& fitted) {
    using namespace trade;
    // The return's rule runs before the filling of zeros, and the order matters: with two price
    // decimals, a return's cost of 0.004 first becomes 0.00 and is then replaced by the goods
    // item's cost where zeros are filled.
    Truth inHome = never<Truth>();
    if (returning) {
        if (returning->roundedToPrice)
            cost = roundedTo(cost, priceDecimals);
        // The first option outranks the second: with `atGoodsCost` the return's own cost is not
        // looked at, otherwise only a cost of 0 gives way.
        const Truth fromGoods = returning->atGoodsCost       ? always<Truth>()
                                : returning->zeroAtGoodsCost ? isZero(cost)
                                                             : never<Truth>();
        cost = fitted(chosen(fromGoods, goodsCost, [&] { return cost; }));
        inHome = fromGoods;
    }
    if (fillsZero) {
        const Truth zero = isZero(cost);
        cost = chosen(
            zero, [&] { return fitted(goodsCost()); }, [&] { return cost; });
        // Either step may have brought in the goods item's cost, so the mark set by the return's
        // rule must survive this one.
        inHome = inHome || zero;
    }
    return {cost, inHome};
}

} // namespace

bool netsReturns(const Settings& settings) {
    return settings[setting::statisticsDeductReturns];
}

// Must tell the reader what countedCost() does, so its cases follow the same precedence and a
// change there needs one here.
QString returnCostNote(const Session& session, const ProfitQuery& query) {
    if (!query.returns)
        return {};
    const ReturnCosting& costing = query.returnCosting;
    if (costing.atGoodsCost)
        return "退貨成本依貨品檔平均成本計算";
    // The query's own choice on zero costs goes before the setting, as in the constructor of
    // Costing.
    const bool zeroFilled =
        costing.zeroAtGoodsCost || query.fillsZeroCosts.value_or(session.settings[setting::zeroCostTakesAverage]);
    return zeroFilled ? "退貨成本依退貨單成本計算，成本為0者依貨品檔平均成本計算" : "退貨成本依退貨單成本計算";
}

namespace profit {

// The decimals and the rule for zero costs are settled here once, so every line of a run is costed
// alike.
Costing::Costing(Session& session, const ProfitQuery& query)
    : query_(query),
      tax_(query.taxBySlips ? trade::AnalysisTax::ofSlips(session.settings) : trade::AnalysisTax::of(session.settings)),
      decimals_(session.decimals().amount), priceDecimals_(session.decimals().price),
      fillsZeroCosts_(query.fillsZeroCosts.value_or(session.settings[setting::zeroCostTakesAverage])) {}

// Where sales come from the slip's own amount and tax, those two columns are fetched as well. Only
// sales lines need them, since returned() does not use the slip's figures.
LineQuery Costing::sales() const {
    LineQuery sales = withCosting(query_.sales, opitem::table, outp::taxmark, query_.salesInto, query_.rate);
    if (query_.salesOfSlip)
        for (const ColumnDef& column : {ColumnDef(outp::amount), ColumnDef(outp::tax)}) {
            sales.slip.push_back({column});
            sales.needs.push_back(column);
        }
    return sales;
}

// To be called only where the query has returns; both gathering functions test that first.
LineQuery Costing::returns() const {
    return withCosting(*query_.returns, obitem::table, outback::taxmark, query_.salesInto, query_.rate);
}

void Costing::sold(Figures& line) const {
    amounts(line, false, query_.salesOfSlip);
}

// The quantity turns negative before the amounts are counted from it. A line must pass through
// here once only, since a second pass would turn the quantity back.
void Costing::returned(Figures& line) const {
    line.quantity = -line.quantity;
    amounts(line, true, false);
}

bool Costing::readsGoods(const Figures& line, bool returned) const {
    // The tax of goods by goods reads whether each is taxed; otherwise the goods item is read where the cost that
    // counts is its own, as amounts() counts it: until that cost is asked for, the figures are the line's alone.
    if (tax_.byGoods)
        return true;
    bool read = false;
    // Runs the real cost rule with a probe for the goods item's cost, so the answer cannot drift
    // from amounts(). With zeros filled, a sales line costing 12 leaves `read` false and one
    // costing 0 sets it; the resulting cost itself is dropped.
    countedCost<Decimal, bool>(
        returned ? &query_.returnCosting : nullptr, fillsZeroCosts_, priceDecimals_, line.cost,
        [&] {
            read = true;
            return Decimal();
        },
        [&](const Decimal& cost) { return line.costColumn->convert(cost).toDecimal(); });
    return read;
}

// States the costing of a line as terms for a query instead of working on fetched rows. It shares
// countedCost() with amounts(), so a change to the choice of cost reaches both, but the other
// steps are written twice and must be kept alike.
std::optional<FigureTerms> Costing::terms(const LineQuery& lines, bool returned) const {
    const TableDef& table = returned ? obitem::table : opitem::table;
    // Of the line's table, under its own name, as the queries of the lines name it.
    const auto own = [&](const ColumnDef& column) {
        // Takes the column as the line's own table defines it, so returns get their own decimals.
        // The name must exist in that table.
        ColumnDef mine = *table.column(column.name);
        mine.table = table.name;
        return mine;
    };
    const ColumnDef costColumn = own(opitem::cost);
    std::optional<Term> rate;
    // The line's own rate column goes first; failing that, the first column taken from the slip
    // under that name. If neither has it, there are no terms to give.
    if (table.column(query_.rate))
        rate = Term(own(numberColumn(query_.rate)));
    for (const Taken& taken : lines.slip)
        if (!rate && (taken.as.isEmpty() ? taken.column.name : taken.as) == query_.rate)
            rate = Term(taken.column);
    if (!rate)
        return std::nullopt;
    const Term goodsCost = Term(goods::cost);
    // As the line's cost column holds a cost put in its place.
    const auto fitted = [&](const Term& cost) { return sql::round(cost, costColumn.decimals); };
    // Zero minus the quantity is the same change of sign that returned() makes.
    const Term quantity = returned ? Term(Decimal()) - Term(own(opitem::tradeqty)) : Term(own(opitem::tradeqty));
    const auto [cost, inHome] = countedCost<Term, Condition>(
        returned ? &query_.returnCosting : nullptr, fillsZeroCosts_, priceDecimals_, Term(costColumn),
        [&] { return goodsCost; }, fitted);
    // Goods count as taxed only if the item is on file, with a code that is not blank, and
    // `notaxmk` is 0. amounts() passes a line without an item on file as an empty value instead.
    const trade::AnalysedTerms analysed{
        .quantity = quantity,
        .price = Term(own(opitem::saleprice)),
        .cost = cost,
        .costInHome = inHome,
        .rate = *rate,
        .taxmark = Term(returned ? ColumnDef(outback::taxmark) : ColumnDef(outp::taxmark)),
        .taxedGoods = Term(goods::goodno) != "" && Term(goods::notaxmk) == 0,
        .slipAmountAndTax = query_.salesOfSlip && !returned
                                ? std::optional(std::pair(Term(outp::amount), Term(outp::tax)))
                                : std::nullopt};
    if (query_.salesAmount != trade::SalesAmountRule::analysed) {
        // As amounts() counts it, and puts no cost amount.
        const Term sales = trade::lineSalesAmountTerm(query_.salesAmount, analysed, tax_, decimals_);
        return FigureTerms{.quantity = quantity,
                           .cost = cost,
                           .sales = query_.salesInto ? sql::round(sales, query_.salesInto->decimals) : sales,
                           .costAmount = Term(Decimal())};
    }
    const trade::LineAmountTerms amounts = trade::analysedAmountTerms(analysed, tax_, decimals_);
    // `salesRate` is filled only where the sales come from the slip's amount and tax; in the other
    // cases it stays empty.
    return FigureTerms{.quantity = quantity,
                       .cost = cost,
                       .sales = amounts.sales,
                       .costAmount = amounts.cost,
                       .salesRate = analysed.slipAmountAndTax ? std::optional(*rate) : std::nullopt};
}

// Writes the figures over the line's own columns, so the fetched price and cost are gone
// afterwards. With `salesInto`, the sales go to that column instead, and unless it names one of
// them `saleprice` and `saleprice2` keep their fetched values.
void Costing::put(Row& line, const Figures& figures) const {
    const auto putInto = [&](const ColumnDef& column, const Decimal& figure) {
        // A query may leave out columns that its report does not use; a figure without a column is
        // passed over.
        if (const int place = line.shape()->find(column.name); place >= 0)
            line.setAt(place, figure);
    };
    putInto(opitem::tradeqty, figures.quantity);
    putInto(opitem::cost, figures.cost);
    if (query_.salesInto) {
        putInto(*query_.salesInto, figures.sales);
        return;
    }
    putInto(opitem::saleprice, figures.sales);
    putInto(opitem::saleprice2, figures.costAmount);
}

void Costing::amounts(Figures& line, bool returned, bool ofSlip) const {
    const auto fitted = [&](const Decimal& cost) { return line.costColumn->convert(cost).toDecimal(); };
    bool inHome = false;
    // The cost is settled first, because the analysis needs both the cost that counts and whether
    // it is already in home currency. From here on `line.cost` is the counted cost, no longer the
    // fetched one.
    std::tie(line.cost, inHome) = countedCost<Decimal, bool>(
        returned ? &query_.returnCosting : nullptr, fillsZeroCosts_, priceDecimals_, line.cost,
        [&] { return line.goodsCost; }, fitted);
    const trade::AnalysedLine analysed{.quantity = line.quantity,
                                       .price = line.price,
                                       .cost = line.cost,
                                       .costInHome = inHome,
                                       .rate = line.rate,
                                       .taxType = taxTypeOf(line.taxmark),
                                       .untaxedGoods =
                                           line.onFile ? std::optional<bool>(line.untaxedGoods) : std::nullopt,
                                       .slipAmountAndTax = ofSlip ? line.slipAmountAndTax : std::nullopt};
    // Under the other sales rules only the sales are counted; `costAmount` is left as it came in.
    if (query_.salesAmount != trade::SalesAmountRule::analysed) {
        line.sales = trade::lineSalesAmount(query_.salesAmount, analysed, tax_, decimals_);
        // As the column that receives it holds it.
        if (query_.salesInto)
            line.sales = line.sales.rounded(query_.salesInto->decimals);
        return;
    }
    const trade::LineAmounts amounts = trade::analysedAmounts(analysed, tax_, decimals_);
    line.sales = amounts.sales;
    line.costAmount = amounts.cost;
}

} // namespace profit

namespace {

/// Costs lines that are rows, each shape's places found once.
class RowCosting {
public:
    explicit RowCosting(const Costing& costing) : costing_(costing) {}

    void sold(Row& line) { finish(line, false); }
    void returned(Row& line) { finish(line, true); }

private:
    void finish(Row& line, bool returned) {
        // Finding columns by name for each line would be slow, so the places are kept until a line
        // of another shape arrives, as may happen between sales and returns.
        if (seen_ != line.shape()) {
            seen_ = line.shape();
            places_.emplace(*seen_, costing_.query());
        }
        const RowLine row(line);
        // All figures are read before put() runs, since it writes into the very columns they come
        // from.
        Figures figures = Costing::figuresOf(row, *places_, seen_->columns()[size_t(places_->cost)]);
        Costing::withGoods(figures, Costing::goodsFiguresOf(row, *places_));
        returned ? costing_.returned(figures) : costing_.sold(figures);
        costing_.put(line, figures);
    }

    const Costing& costing_;
    ShapePtr seen_;
    std::optional<FigurePlaces> places_;
};

} // namespace

// Gathers the costed lines in one table, sales first and returns after them, for reports that need
// them together. Where one line at a time will do, forEachProfitLine() applies the same costing
// without gathering them here.
WorkTable profitLines(Session& session, const Criteria& criteria, const ProfitQuery& query) {
    const Costing costing(session, query);
    RowCosting rows(costing);
    WorkTable lines = soldLines(session, criteria, costing.sales());
    for (Row& line : lines)
        rows.sold(line);
    if (query.returns) {
        WorkTable returned = returnedLines(session, criteria, costing.returns());
        for (Row& line : returned)
            rows.returned(line);
        lines.append(returned);
    }
    return lines;
}

namespace profit {

// Hands each line to `visit` already costed, sales before returns. Without `withSales`, only the
// returns are visited.
void eachProfitLine(Session& session, const Criteria& criteria, const ProfitQuery& query, bool withSales,
                    const std::function<void(const Row&)>& visit) {
    const Costing costing(session, query);
    RowCosting rows(costing);
    // Both queries run within one read transaction, which is committed after the last visit. If a
    // visit throws, the commit is not reached.
    Transaction reading(session.store, Transaction::Mode::read);
    if (withSales)
        forEachSoldLine(session, criteria, costing.sales(), [&](Row& line) {
            rows.sold(line);
            visit(line);
        });
    if (query.returns)
        forEachReturnedLine(session, criteria, costing.returns(), [&](Row& line) {
            rows.returned(line);
            visit(line);
        });
    reading.commit();
}

} // namespace profit

void forEachProfitLine(Session& session, const Criteria& criteria, const ProfitQuery& query,
                       const std::function<void(const Row&)>& visit) {
    eachProfitLine(session, criteria, query, true, visit);
}

Decimal percentOf(const Decimal& part, const Decimal& whole) {
    // A zero whole cannot be divided by, and the result is then 0, not an error.
    if (part.isZero() || whole.isZero())
        return 0;
    const Decimal percent = part / whole * 100;
    // Against a negative whole the percentage is negative whatever the sign of the part: 20 of
    // -100 and -20 of -100 both give -20.
    return whole < 0 ? -percent.abs() : percent;
}

namespace {

// The one list of columns to be filled in, used both when room is made in the queries and when
// totals are widened, so the two agree.
std::vector<ColumnDef> percentColumns(const std::vector<ColumnDef>& alsoAdded) {
    std::vector<ColumnDef> columns{margin, ofCost, ofProfit};
    columns.insert(columns.end(), alsoAdded.begin(), alsoAdded.end());
    return columns;
}

} // namespace

// Lets the lines bring the percentage columns from the start, as zeros, so that totals which keep
// them need no widening in putPercentages(). Sales and returns are treated alike, as their lines
// end up in one table.
ProfitQuery withRoomForPercentages(ProfitQuery query, const std::vector<ColumnDef>& alsoAdded) {
    const auto makeRoom = [&](LineQuery& lines, const TableDef& table) {
        for (const ColumnDef& column : percentColumns(alsoAdded)) {
            // A column of the line's own under the same name is kept to be written over.
            if (!table.column(column.name))
                lines.also.emplace_back(column, Term(Decimal()));
            else
                lines.writtenOver.push_back(column);
            lines.needs.push_back(column);
        }
    };
    makeRoom(query.sales, opitem::table);
    if (query.returns)
        makeRoom(*query.returns, obitem::table);
    return query;
}

// Works in two passes, because two of the percentages are shares of the sums over all rows and
// those must be complete first. The sums are returned for the report's own use.
ProfitTotals putPercentages(WorkTable& totals, int decimals, const std::vector<ColumnDef>& alsoAdded) {
    const int sales = totals.shape()->indexOf(opitem::saleprice.name);
    const int cost = totals.shape()->indexOf(opitem::saleprice2.name);
    ProfitTotals sum;
    for (const Row& row : totals) {
        const Decimal sold = row.at(sales).toDecimal(), costed = row.at(cost).toDecimal();
        sum.sales += sold.rounded(decimals);
        sum.cost += costed.rounded(decimals);
        // Profit is rounded from the exact difference, so it need not equal rounded sales less
        // rounded cost. Without decimals, sales of 10.4 and cost of 5.6 add 10 and 6, but a profit
        // of 5.
        sum.profit += (sold - costed).rounded(decimals);
    }
    // Widened once, by place, by what the lines did not bring: a year's totals of goods by salesperson are some
    // 400,000 rows.
    std::vector<ColumnDef> added;
    for (const ColumnDef& column : percentColumns(alsoAdded))
        if (totals.shape()->find(column.name) < 0)
            added.push_back(column);
    // The places of sales and cost found above are used again after this, so widening must leave
    // the existing columns where they stand.
    if (!added.empty())
        totals = std::move(totals).widened(added);
    const int marginAt = totals.shape()->indexOf(margin.name);
    const int ofCostAt = totals.shape()->indexOf(ofCost.name);
    const int ofProfitAt = totals.shape()->indexOf(ofProfit.name);
    // The rows can be worked on in parallel because each part writes to its own rows alone and the
    // sums no longer change.
    inPartsAtOnce(size_t(totals.size()), [&](size_t, size_t begin, size_t end) {
        for (size_t place = begin; place < end; ++place) {
            Row& row = totals[int(place)];
            const Decimal sold = row.at(sales).toDecimal();
            const Decimal profit = sold - row.at(cost).toDecimal();
            // Sales of 200 and cost of 150, among totals of 1000 cost and 400 profit, give a
            // margin of 25, 5 of cost and 12.5 of profit.
            row.setAt(marginAt, percentOf(profit, sold).rounded(3));
            row.setAt(ofCostAt, percentOf(profit, sum.cost).rounded(3));
            row.setAt(ofProfitAt, percentOf(profit, sum.profit).rounded(3));
        }
    });
    return sum;
}

// Orders the totals from the highest down by sorting negated keys upwards. Ranking by margin reads
// the column that putPercentages() fills, so that must have run before.
void rankByProfit(WorkTable& totals, ProfitOrder order, bool asItIs) {
    const auto key = [&](const Row& row) {
        if (order == ProfitOrder::byMargin)
            return -row[margin];
        const Decimal sales = row[opitem::saleprice], cost = row[opitem::saleprice2];
        const Decimal profit = sales - cost;
        // Where sales and cost are both negative, more came back than was sold, and the sign of
        // the profit is turned for ranking: sales of -100 and cost of -60 make -40, which ranks
        // like a profit of 40. With `asItIs` it ranks as -40.
        return !asItIs && sales < 0 && cost < 0 ? profit : -profit;
    };
    std::vector<std::pair<Decimal, int>> keys;
    for (int index = 0; index < totals.size(); ++index)
        keys.emplace_back(key(totals[index]), index);
    // Keys are worked out once per row and sorted with the row's index, and the stable sort leaves
    // rows of equal rank in the order they came in.
    std::ranges::stable_sort(keys, {}, &std::pair<Decimal, int>::first);
    WorkTable ranked(totals.shape());
    for (const auto& [_, index] : keys)
        ranked.append(totals[index]);
    totals = std::move(ranked);
}

} // namespace qnvex::reports
