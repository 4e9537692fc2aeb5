// The sales of a period added up: of one goods item per customer and day, and per customer, goods and price.

#include "masterdata/goods/fields.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "reports/goods_sales/goods_sales.h"
#include "reports/shared/profit.h"
#include "reports/shared/unit_totals.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"
#include "trade/refusals.h"

#include <QHash>
#include <algorithm>

namespace qnvex::reports {
namespace {

using masterdata::customerList;
using masterdata::goodsList;

/// 1 平均單價, 2 客戶異動單價, 3 異動單價.
constexpr auto reportForm = integerColumn("ptype");
constexpr auto goodsCost = numberColumn("cost2", 14, 4);
/// The unit price as text, which orders 10 before 9.5.
constexpr auto priceText = textColumn("pricetext", 15);

constexpr auto customerName = textColumn("ctmname", 50);
constexpr auto customerCategory = textColumn("ctmkname", 20);

/// The name and category of every customer on file, each fitted to its column, read once for all the totals that are
/// put beside them.
class Customers {
public:
    explicit Customers(Session& session) {
        for (const Row& customer :
             session.store.fetch(from(ctm::table).select({ctm::ctmno, ctm::ctmname, ctm::ctmkname})))
            if (const QString code = customer[ctm::ctmno]; !fitted_.contains(code))
                fitted_.emplace(code, ColumnDef(customerName).fit(customer[ctm::ctmname]),
                                ColumnDef(customerCategory).fit(customer[ctm::ctmkname]));
    }

    /// The totals with the name and category of each customer beside its code; blank for a customer not on file.
    /// Totals that have the two columns already are filled in where they are, in parts at once.
    WorkTable besideTheirs(WorkTable totals) const {
        WorkTable named = totals.shape()->find(customerName.name) >= 0
                              ? std::move(totals)
                              : std::move(totals).widened({customerName, customerCategory});
        const int code = named.shape()->indexOf(opitem::ctmno.name), name = named.shape()->indexOf(customerName.name),
                  category = named.shape()->indexOf(customerCategory.name);
        inPartsAtOnce(size_t(named.size()), [&](size_t, size_t begin, size_t end) {
            for (size_t place = begin; place < end; ++place) {
                Row& row = named[int(place)];
                if (const auto found = fitted_.constFind(row.at(code).toText()); found != fitted_.cend()) {
                    if (found->first != row.at(name))
                        row.putAt(name, found->first);
                    if (found->second != row.at(category))
                        row.putAt(category, found->second);
                }
            }
        });
        return named;
    }

private:
    QHash<QString, std::pair<Value, Value>> fitted_;
};

Decimal homeAmount(const Row& line, int decimals) {
    return trade::lineAmount(line, decimals, opitem::saleprice, trade::rateOf(line));
}

Report oneGoodsSales(Session& session, const Criteria& criteria) {
    if (criteria[opitem::goodno].trimmed().isEmpty())
        throw Refusal(refusals::goodsCodeMissing, BoxKind::information);
    WorkTable lines = soldLines(session, criteria,
                                {.wanted = criteria.between(outp::tradedate, opitem::tradedate) &&
                                           criteria.equals(opitem::goodno) && inGroups(session, opitem::dtgno),
                                 .goods = {{goods::goodname}, {goods::unit, goodsUnit.name}},
                                 .order = {opitem::ctmno},
                                 .needs = {opitem::goodno, opitem::tradedate, opitem::tradeqty, opitem::saleprice,
                                           opitem::exrate, opitem::unit, goods::goodname, goodsUnit}});
    // The price column carries the amount in home currency from here on.
    const int decimals = session.decimals().amount;
    for (Row& line : lines)
        line.set(opitem::saleprice, homeAmount(line, decimals));
    WorkTable totals =
        lines.totals({opitem::ctmno, opitem::goodno, opitem::tradedate}, {opitem::tradeqty, opitem::saleprice});
    totals.sort({descending(opitem::ctmno), descending(opitem::goodno), descending(opitem::tradedate)});
    return {.rows = Customers(session).besideTheirs(std::move(totals))};
}

ReportKind oneGoodsReport() {
    return {
        .caption = "期間貨品銷貨狀況表",
        .criteria = rows({
            {range(outp::tradedate, "銷貨期間 從")},
            {masterdata::withGoodsQuery(key(opitem::goodno, "貨品代號", refer::goodsItem))},
            {lookedUp(goods::goodname, "貨品名稱", opitem::goodno).width(50)},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = "rpdaygout",
        .run = oneGoodsSales,
        .printsEmpty = true,
    };
}

/// Customers of the category, and those not on file, who have none.
Condition ofCategory(const Criteria& criteria) {
    const QString category = criteria[ctm::ctmkname].trimmed();
    if (category.isEmpty())
        return {};
    const Query customers = from(ctm::table).select({ctm::ctmno});
    return oneOf(opitem::ctmno, Query(customers).where(ctm::ctmkname == category)) || !oneOf(opitem::ctmno, customers);
}

/// The sales of a period by customer and goods item, or also by price: each line's amount in home currency, whatever
/// its slip's tax. A long period is read in the file's order, in stretches at once, as the profit reports read it, and
/// so are the lines of the parts of the totals, which find them through the index of their customers.
ProfitQuery byCustomerQuery(Session& session, const Criteria& criteria, const Condition& onSlip, bool ofParts) {
    const bool inFileOrder =
        ofParts || coversMuchOf(session, criteria, outp::tradedate, opitem::table, opitem::tradedate);
    const Term goodsCode = reached(opitem::goodno, inFileOrder), customer = reached(opitem::ctmno, inFileOrder);
    return {.sales = {.wanted = criteria.between(outp::tradedate, reached(opitem::tradedate, inFileOrder)) &&
                                criteria.range(opitem::goodno, goodsCode) &&
                                criteria.listed(opitem::goodno, goodsCode) && criteria.range(opitem::ctmno, customer) &&
                                criteria.listed(opitem::ctmno, customer) && onSlip && ofCategory(criteria) &&
                                inGroups(session, opitem::dtgno),
                      .slip = {{outp::salesno}},
                      .goods = {{goods::cost, goodsCost.name}, {goods::unit, goodsUnit.name}},
                      // Put in once for each total.
                      .also = {{priceText, Term(QString())},
                               {customerName, Term(QString())},
                               {customerCategory, Term(QString())}},
                      .needs = {opitem::goodno, opitem::tradedate, opitem::unit, opitem::saleprice, opitem::cost,
                                goodsCost, goodsUnit, priceText, customerName, customerCategory},
                      .anyOrder = true,
                      .wholeFile = inFileOrder},
            .fillsZeroCosts = false,
            .salesAmount = trade::SalesAmountRule::lineAlone,
            .salesInto = opitem::saleprice2,
            .totalsAsPrinted = true};
}

/// The totals by customer made ready to print: the goods item's cost of today, the price's text, a customer's prices
/// of an item in the order of their texts, the goods' units and the customers' names.
void finishByCustomer(WorkTable& totals, bool byPrice, const Customers& customers) {
    if (totals.size() == 0) {
        if (totals.shape()->find(priceText.name) < 0)
            totals = std::move(totals).widened({priceText});
    } else {
        const Shape& shape = *totals.shape();
        const int cost = shape.indexOf(opitem::cost.name), itemCost = shape.indexOf(goodsCost.name),
                  price = shape.indexOf(opitem::saleprice.name), text = shape.indexOf(priceText.name);
        inPartsAtOnce(size_t(totals.size()), [&](size_t, size_t begin, size_t end) {
            for (size_t place = begin; place < end; ++place) {
                Row& row = totals[int(place)];
                // The item's cost as it stands today, not the line's.
                row.setAt(cost, row.at(itemCost).toDecimal());
                row.setAt(text, row.at(price).toDecimal().toFixed(5));
            }
        });
        if (byPrice)
            // A customer's prices of an item in the order of their texts, as 10 before 9.5.
            for (auto run = totals.begin(); run != totals.end();) {
                const auto end = std::find_if(run + 1, totals.end(), [&](const Row& row) {
                    return row[opitem::ctmno] != (*run)[opitem::ctmno] || row[opitem::goodno] != (*run)[opitem::goodno];
                });
                std::stable_sort(run, end, [](const Row& a, const Row& b) { return a[priceText] < b[priceText]; });
                run = end;
            }
    }
    takeGoodsUnits(totals);
    totals = customers.besideTheirs(std::move(totals));
}

/// Each price's first sale, by goods item and price.
WorkTable totalsByPrice(Session& session, const Criteria& criteria, const Condition& onSlip) {
    WorkTable lines = soldLines(
        session, criteria,
        {.wanted = criteria.between(outp::tradedate, opitem::tradedate) && criteria.chosen(opitem::goodno) &&
                   criteria.chosen(opitem::ctmno) && onSlip && ofCategory(criteria) && inGroups(session, opitem::dtgno),
         .slip = {{outp::salesno}},
         .goods = {{goods::cost, goodsCost.name}, {goods::unit, goodsUnit.name}},
         .order = {opitem::ctmno},
         .needs = {opitem::goodno, opitem::tradedate, opitem::tradeqty, opitem::saleprice, opitem::saleprice2,
                   opitem::exrate, opitem::cost, opitem::unit, goodsCost, goodsUnit}});
    const int decimals = session.decimals().amount;
    lines = lines.widened({priceText});
    for (Row& line : lines) {
        line.set(opitem::saleprice2, homeAmount(line, decimals));
        // The item's cost as it stands today, not the line's.
        line.set(opitem::cost, line.value(goodsCost.name).toDecimal());
        line.set(priceText, line[opitem::saleprice].toFixed(5));
    }
    // Each price's first line is the earliest.
    lines.sort({opitem::goodno, priceText, opitem::tradedate});
    return lines.totals({opitem::goodno, priceText}, {opitem::tradeqty, opitem::saleprice2});
}

Report customerGoodsTotals(Session& session, const Criteria& criteria) {
    // A line whose slip is missing has no salesperson, and no range takes it. The range is asked as the few
    // salespeople that the slips hold and it leaves out, which a server plans for as it does not for a range in Big5
    // order.
    const Condition onSlip = codeRange(session, criteria, outp::salesno, outp::salesno, false) && outp::tradeno != "";
    const int form = criteria[reportForm];
    const int quantityDecimals = session.decimals().quantity;
    std::map<QString, Value> variables;
    if (form != 3)
        variables["lcSaleprice"] = form == 2 ? "單        價" : "平均單價";
    const auto customers = std::make_shared<const Customers>(session);
    if (form == 3) {
        WorkTable totals = totalsByPrice(session, criteria, onSlip);
        takeGoodsUnits(totals);
        variables["lcUnitrem"] = unitTotals(totals, quantityDecimals);
        return {.rows = customers->besideTheirs(std::move(totals)), .variables = variables};
    }
    // A year's totals are nearly as many as its lines: they come to the pages a run of customers at a time, and the
    // quantities by unit that the last page prints are added up as the lines are counted, by the goods' units, as the
    // totals take them.
    const bool byPrice = form == 2;
    std::vector<ColumnDef> keys{opitem::ctmno, opitem::goodno};
    if (byPrice)
        keys.push_back(opitem::saleprice);
    const std::vector<ColumnDef> sums{opitem::tradeqty, opitem::saleprice2};
    const auto finish = [byPrice, customers](WorkTable& totals) { finishByCustomer(totals, byPrice, *customers); };
    QuantitiesByUnit quantities(stretchesAtOnce());
    const LinesGlance glance{.reads = {opitem::tradeqty, goodsUnit},
                             .visit = [&](int stretch, const LineCells& line) { quantities.add(stretch, line); },
                             .adds = {opitem::tradeqty}};
    const ProfitQuery whole = byCustomerQuery(session, criteria, onSlip, false);
    if (auto stream = profitTotalStream(session, criteria, whole, keys, sums,
                                        byCustomerQuery(session, criteria, onSlip, true), finish, glance)) {
        variables["lcUnitrem"] = unitTotals(quantities.byUnit(), quantityDecimals);
        return {.variables = variables, .stream = std::move(stream)};
    }
    WorkTable totals = profitTotals(session, criteria, whole, keys, sums);
    finish(totals);
    variables["lcUnitrem"] = unitTotals(totals, quantityDecimals);
    return {.rows = std::move(totals), .variables = variables};
}

ReportKind customerGoodsReport() {
    return {
        .caption = "期間客戶貨品總計表",
        .criteria = rows({
            {range(outp::tradedate, " 銷貨期間 從", Prefill::today)},
            {masterdata::customerRange(opitem::ctmno)},
            {masterdata::goodsRange(opitem::goodno)},
            {range(outp::salesno, "業務代號 從", refer::salesperson)},
            {masterdata::customerCategory("客戶類別")},
            {options(reportForm, "報表格式", {"平均單價", "客戶異動單價", "異動單價"})},
            {customerList(opitem::ctmno)},
            {goodsList(opitem::goodno)},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = [](Session&,
                     const Criteria& criteria) { return criteria[reportForm] == 3 ? "rpoutpgtotg" : "rpoutpgtot"; },
        .run = customerGoodsTotals,
    };
}

} // namespace

void registerGoodsTotals(FormRegistry& forms) {
    forms.add("pdaygout", oneGoodsReport);
    forms.add("poutpgtot", customerGoodsReport);
}

} // namespace qnvex::reports
