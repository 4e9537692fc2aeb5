#pragma once

// How a profit line is costed, as the lines of `profitLines` and the totals of `profit_totals.cpp` both cost it: what
// costing reads of a line, in place or as a row, and what it works out of it.

#include "reports/shared/profit.h"
#include "schema/tables/goods.h"
#include "schema/tables/outp.h"

namespace qnvex::reports::profit {

/// What costing reads of a line, and what it works out: the unit cost that counts, the sales and cost amounts.
struct Figures {
    Decimal quantity;
    Decimal price;
    Decimal cost;
    Decimal rate;
    Decimal goodsCost;
    int taxmark = 0;
    bool onFile = false;
    bool untaxedGoods = false;
    std::optional<std::pair<Decimal, Decimal>> slipAmountAndTax;
    /// The line's cost column, to which a cost put in its place is fitted.
    const ColumnDef* costColumn = nullptr;
    Decimal sales;
    Decimal costAmount;
};

/// What costing reads of a line's goods item, alike for all its lines.
struct GoodsFigures {
    Decimal cost;
    bool onFile = false;
    bool untaxed = false;
};

/// Where a shape holds the columns that costing reads.
struct FigurePlaces {
    FigurePlaces(const Shape& shape, const ProfitQuery& query)
        : quantity(shape.indexOf(opitem::tradeqty.name)), price(shape.indexOf(opitem::saleprice.name)),
          cost(shape.indexOf(opitem::cost.name)), rate(shape.indexOf(query.rate)),
          goodsCost(shape.indexOf(reports::goodsCost.name)), taxmark(shape.indexOf(outp::taxmark.name)),
          onFile(shape.indexOf(goodsOnFile.name)), untaxed(shape.indexOf(goods::notaxmk.name)),
          amount(shape.find(outp::amount.name)), tax(shape.find(outp::tax.name)) {}

    int quantity, price, cost, rate, goodsCost, taxmark, onFile, untaxed, amount, tax;
};

/// A row, read as a line in place is: what costing and the totals read of a line, whichever it is.
class RowLine {
public:
    explicit RowLine(const Row& row) : row_(row) {}

    const ShapePtr& shape() const { return row_.shape(); }
    Decimal number(int place) const { return row_.at(place).toDecimal(); }
    bool isBlank(int place) const { return row_.at(place).isBlank(); }
    QByteArray text(int place) const { return row_.at(place).toText().toUtf8(); }
    Row row() const { return row_; }
    Row row(const ShapePtr& kept, std::span<const int> places) const {
        QList<Value> values;
        values.reserve(qsizetype(places.size()));
        for (const int place : places)
            values.append(row_.at(place));
        return Row(kept, std::move(values), row_.id());
    }
    /// A row was not read beside its goods, nor its slip.
    int goodsNumber() const { return -1; }
    const void* slip() const { return nullptr; }
    bool ofSlip(int) const { return false; }

private:
    const Row& row_;
};

/// The figures that costing works out of a line, as terms of the line joined to its slip and goods item, for a store
/// that adds up the lines itself.
struct FigureTerms {
    Term quantity;
    Term cost;
    Term sales;
    Term costAmount;
    /// Where the sales figure is the slip's amount converted by the line's rate: that rate, the one thing of the line
    /// that it reads.
    std::optional<Term> salesRate = std::nullopt;
};

/// What turns the lines of one run into amounts.
class Costing {
public:
    Costing(Session& session, const ProfitQuery& query);

    LineQuery sales() const;
    LineQuery returns() const;

    const ProfitQuery& query() const { return query_; }

    void sold(Figures& line) const;
    void returned(Figures& line) const;

    /// Of a line read in place, or of a row (`RowLine`).
    template <class Line>
    static GoodsFigures goodsFiguresOf(const Line& line, const FigurePlaces& at) {
        return {.cost = line.number(at.goodsCost),
                .onFile = !line.isBlank(at.onFile),
                .untaxed = line.number(at.untaxed) != 0};
    }
    /// Of the line alone: what costing reads of its goods item is put by withGoods(), where readsGoods() says so.
    template <class Line>
    static Figures figuresOf(const Line& line, const FigurePlaces& at, const ColumnDef& costColumn) {
        Figures figures{.quantity = line.number(at.quantity),
                        .price = line.number(at.price),
                        .cost = line.number(at.cost),
                        .rate = line.number(at.rate),
                        .taxmark = int(line.number(at.taxmark).toInt()),
                        .costColumn = &costColumn};
        if (at.amount >= 0 && at.tax >= 0)
            figures.slipAmountAndTax = std::pair(line.number(at.amount), line.number(at.tax));
        return figures;
    }
    static void withGoods(Figures& line, const GoodsFigures& goods) {
        line.goodsCost = goods.cost;
        line.onFile = goods.onFile;
        line.untaxedGoods = goods.untaxed;
    }

    /// Whether costing the line reads anything of its goods item: its average cost in place of the line's, or whether
    /// it is taxed, as sold() and returned() read them, decided by the same rule that counts the cost.
    bool readsGoods(const Figures& line, bool returned) const;

    /// What sold() or returned() works out of each of the lines that `lines` reads (sales() or returns()), as terms of
    /// the query that reads them joined to their slips and goods items (`soldLineQueries`). None where the line's rate
    /// is neither the line's nor its slip's.
    std::optional<FigureTerms> terms(const LineQuery& lines, bool returned) const;

    /// What costing worked out, into the row: into those of its columns that it has, as a total's first row keeps
    /// only some.
    void put(Row& line, const Figures& figures) const;

private:
    /// Counts the line's cost, a return's as the return costing takes it, and its sales and cost amounts.
    void amounts(Figures& line, bool returned, bool ofSlip) const;

    const ProfitQuery& query_;
    trade::AnalysisTax tax_;
    int decimals_;
    int priceDecimals_;
    bool fillsZeroCosts_;
};

/// The lines of the query, or only its returns, costed one at a time.
void eachProfitLine(Session& session, const Criteria& criteria, const ProfitQuery& query, bool withSales,
                    const std::function<void(const Row&)>& visit);

} // namespace qnvex::reports::profit
