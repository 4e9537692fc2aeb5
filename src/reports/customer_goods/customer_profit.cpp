// For each customer with sales in a period, one report of the goods it bought: quantity, sales amount without the tax
// and cost, in home currency, and the customer's output tax of the period. Returns, when asked for, follow each goods
// item's sales as a negative row of their own.

#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/shared/choosers.h"
#include "reports/customer_goods/customer_goods.h"
#include "reports/shared/profit.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/amounts/analysis.h"
#include "trade/amounts/totals.h"

#include <algorithm>
#include <set>

namespace qnvex::reports {
namespace {

using trade::withTax;

constexpr auto withReturns = logicalColumn("withback");
// Three decimals, to which price() rounds the signed amount before it stores it; the cost amount
// is rounded to the session's amount decimals instead.
constexpr auto goodsAmount = numberColumn("gamount", 13, 3);
constexpr auto goodsCostAmount = numberColumn("gamountc", 13, 3);
/// Keeps a returns row after the sales row of its goods item.
constexpr auto kind = integerColumn("rowkind");

/// What each line gains when it is priced.
const std::vector<ColumnDef> priced{goodsAmount, goodsCostAmount, kind};

// The shape in which customerGoods() gathers sales and returns before adding them up. The row kind
// is not among these columns, so customerGoods() widens the table by it; without it the totals
// could not keep returns apart from sales.
const std::vector<ColumnDef> goodsRow{
    opitem::goodno, goods::goodname, opitem::tradeqty, goodsAmount,   goodsCostAmount, opitem::saleprice, opitem::cost,
    outp::tax,      outp::taxmark,   opitem::exrate,   opitem::dtgno, goods::notaxmk,  outp::hmark};

// The period is asked for under outp::tradedate but tested on the line's own trade date, and the
// customer and the data group are the line's too.
Condition salesOf(const Session& session, const Criteria& criteria, const QString& customer) {
    return opitem::ctmno == customer && criteria.between(outp::tradedate, opitem::tradedate) &&
           inGroups(session, opitem::dtgno);
}

Condition returnsOf(const Session& session, const Criteria& criteria, const QString& customer) {
    return obitem::ctmno == customer && criteria.between(outp::tradedate, obitem::tradedate) &&
           inGroups(session, obitem::dtgno);
}

LineQuery linesOf(const Condition& wanted, const ColumnDef& tax, const ColumnDef& taxmark, bool sales) {
    LineQuery query{.wanted = wanted,
                    .slip = {{tax}, {taxmark}},
                    .goods = {{goods::goodname}, {goods::notaxmk}, {goods::cost, goodsCost.name}},
                    .order = {opitem::goodno},
                    .needs = {goods::goodname, goods::notaxmk, goodsCost, outp::tax, outp::taxmark}};
    // The mark is asked for on the sales side alone; pricing does not read it, for sales or for
    // returns.
    if (sales)
        query.slip.push_back({outp::hmark});
    return query;
}

/// Turns the lines of one customer into amounts, and keeps the output tax of those on tax-included slips.
class Amounts {
public:
    explicit Amounts(Session& session)
        : decimals_(session.decimals().amount), byGoods_(session.settings[setting::taxByGoods]),
          fillsZeroCosts_(session.settings[setting::zeroCostTakesAverage]) {}

    /// A return is costed at the goods' present cost, whatever the line keeps.
    void price(Row& line, bool returned) {
        // A line's own cost is in the slip's currency and takes the rate, while the goods' cost is
        // in home currency already; costInHome remembers which of the two is in hand. For a return
        // that is the goods' cost from the start, so the replacement of a zero cost below changes
        // nothing there.
        const Decimal rate = trade::rateOf(line);
        Decimal cost = returned ? line[goodsCost] : line[opitem::cost];
        bool costInHome = returned;
        if (fillsZeroCosts_ && cost.isZero()) {
            cost = line[goodsCost];
            costInHome = true;
        }
        line.set(opitem::cost, cost);
        const Decimal quantity = line[opitem::tradeqty];
        // The amount has to be worked out while the line still holds its quantity as read, because
        // the sign of a return is put on that quantity further down.
        Decimal amount = trade::lineAmount(line, decimals_, opitem::saleprice, rate);
        // The goods not on file, or untaxed under 5:394, keep the whole amount.
        const bool taxed = !byGoods_ || (!line[goods::goodname].isEmpty() && line[goods::notaxmk] == 0);
        if (line[outp::taxmark] == int(trade::TaxType::included) && taxed) {
            // Takes the tax out of the price: net and tax add up to the line's amount again. The
            // tax is gathered here, line by line and unrounded, with a return's taken off, and
            // customerGoods() reads the sum through includedTax() once all lines are priced.
            const Decimal net = amount / withTax;
            includedTax_ += (returned ? -1 : 1) * (amount - net);
            amount = net;
        }
        // With quantity 3, cost 10 and rate 30, a line's own cost gives 3 * 10 * 30 = 900, and a
        // goods' cost of 10 gives 3 * 10 * 1 = 30. The sign is put on after the rounding.
        const Decimal costAmount = (quantity * cost * (costInHome ? Decimal(1) : rate)).rounded(decimals_);
        const Decimal sign = returned ? -1 : 1;
        line.set(opitem::tradeqty, sign * quantity);
        line.set(goodsAmount, (sign * amount).rounded(3));
        line.set(goodsCostAmount, sign * costAmount);
        line.set(kind, returned ? 1 : 0);
    }

    Decimal includedTax() const { return includedTax_; }

private:
    int decimals_;
    bool byGoods_;
    bool fillsZeroCosts_;
    Decimal includedTax_;
};

/// The output tax of the slips to which it was added, in home currency; a return's negative.
Decimal addedTax(const WorkTable& slips, bool returns) {
    Decimal sum;
    // Each slip's tax is turned over at its own rate, so slips in different currencies can be
    // added. No slips give zero.
    for (const Row& slip : slips)
        sum += slip[outp::tax] * trade::rateOf(slip);
    return returns ? -sum : sum;
}

// Finds the parts of the series, one report for each code. It goes by the slips, not their lines,
// so a code may turn out to have no lines, and customerGoods() then gives no report for it.
QStringList customersIn(Session& session, const Criteria& criteria) {
    const QStringList listed = criteria.codes(opitem::ctmno);
    std::set<QString> codes;
    // A return's customer is read under the name that the slips give it.
    const auto take = [&](const WorkTable& slips) {
        // The code is trimmed only to compare it with the listed ones. It is kept as the slip has
        // it, since that text becomes step.part and is matched against the customer columns later.
        for (const Row& slip : slips)
            if (listed.isEmpty() || listed.contains(slip[outp::ctmno].trimmed()))
                codes.insert(slip[outp::ctmno]);
    };
    take(salesSlips(session, criteria,
                    {.wanted = criteria.between(outp::tradedate) && criteria.range(opitem::ctmno, Term(outp::ctmno)) &&
                               inGroups(session, outp::dtgno),
                     .columns = {outp::ctmno}}));
    // A customer that has returns but no sales in the period gets in here, and so gets a report
    // only when returns are asked for.
    if (criteria[withReturns])
        take(returnSlips(session, criteria,
                         {.wanted = criteria.between(outp::tradedate, outback::tradedate) &&
                                    criteria.range(opitem::ctmno, Term(outback::ctmno)) &&
                                    inGroups(session, outback::dtgno),
                          .columns = {outback::ctmno}}));
    // The set has removed duplicates in the order of plain strings; the codes are sorted again as
    // Values, whose order decides the order of the reports.
    std::vector<Value> ordered(codes.begin(), codes.end());
    std::ranges::stable_sort(ordered);
    QStringList result;
    for (const Value& code : ordered)
        result << code.toText();
    return result;
}

std::optional<Report> customerGoods(Session& session, const Criteria& criteria, const ReportSeries::Step& step) {
    const QString customer = step.part;
    Amounts amounts(session);
    WorkTable lines(goodsRow);
    lines = lines.widened({kind});
    WorkTable sold =
        soldLines(session, criteria, linesOf(salesOf(session, criteria, customer), outp::tax, outp::taxmark, true))
            .widened(priced);
    // Lines are priced before they are appended, because the totals need the amounts and the kind
    // that price() sets, and because amounts gathers the included tax on the way.
    for (Row& line : sold)
        amounts.price(line, false);
    lines.append(sold);
    // Tax that was added to a slip is read from the slip, once. Taken from the lines, it would
    // count again for each further line of the same slip.
    const Condition addedOf = outp::ctmno == customer && criteria.between(outp::tradedate) &&
                              outp::taxmark == int(trade::TaxType::added) && inGroups(session, outp::dtgno);
    Decimal tax =
        addedTax(salesSlips(session, criteria, {.wanted = addedOf, .columns = {outp::tax, outp::exrate}}), false);
    if (criteria[withReturns]) {
        WorkTable returned =
            returnedLines(session, criteria,
                          linesOf(returnsOf(session, criteria, customer), outback::tax, outback::taxmark, false))
                .widened(priced);
        for (Row& line : returned)
            amounts.price(line, true);
        lines.append(returned);
        const Condition backOf = outback::ctmno == customer && criteria.between(outp::tradedate, outback::tradedate) &&
                                 outback::taxmark == int(trade::TaxType::added) && inGroups(session, outback::dtgno);
        tax += addedTax(returnSlips(session, criteria, {.wanted = backOf, .columns = {outback::tax, outback::exrate}}),
                        true);
    }
    // Without lines there is no report, even if slips with added tax were found for the customer.
    if (step.stopAsked() || lines.empty())
        return {};
    // Grouping by kind as well as goods item keeps returns in a row of their own: 10 sold and 2
    // returned give rows of 10 and -2, not one of 8.
    WorkTable rows = lines.totals({opitem::goodno, kind}, {opitem::tradeqty, goodsAmount, goodsCostAmount});
    const Row named = session.store.firstOrBlank(from(ctm::table).where(ctm::ctmno == customer));
    return Report{.rows = std::move(rows),
                  .variables = {{"cCtmno", customer},
                                {"cCtmname", named[ctm::ctmname]},
                                {"lnTax", tax + amounts.includedTax()},
                                {"dBdate", criteria[outp::tradedate]},
                                {"dEdate", criteria.end(outp::tradedate)}}};
}

} // namespace

// The customer boxes are tied to opitem::ctmno because customersIn() reads both the range and the
// list under that column; changing it in one place alone would leave the choice without effect.
ReportKind customerGoodsProfitReport() {
    return {
        .caption = "客戶貨品銷貨毛利",
        .criteria = rows({
            {range(outp::tradedate, "銷貨期間 從")},
            {masterdata::customerRange(opitem::ctmno)},
            {check(withReturns, "含退貨")},
            {masterdata::customerList(opitem::ctmno)},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = "rpcgpro",
        .series = ReportSeries{.parts = customersIn, .report = customerGoods},
    };
}

} // namespace qnvex::reports
