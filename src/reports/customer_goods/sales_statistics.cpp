// The quantity and the sales amount in home currency of every customer and goods item of a period, in goods order or
// in customer order: returns netted in, or apart, and each unit price apart on request. No cost, no profit.

#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "masterdata/goods/fields.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/shared/choosers.h"
#include "platform/values/big5.h"
#include "reports/customer_analysis/kinds.h"
#include "reports/customer_goods/customer_goods.h"
#include "reports/shared/profit.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"

#include <QHash>
#include <algorithm>

namespace qnvex::reports {
namespace {

constexpr auto withReturns = logicalColumn("withback");
constexpr auto returnsApart = logicalColumn("backapart");
constexpr auto byPrice = logicalColumn("byprice");
constexpr auto byCustomer = logicalColumn("byctm");

constexpr auto goodsUnit = textColumn("gunit", 4);
constexpr auto amount = numberColumn("gamount", 13, 3);
constexpr auto mark = textColumn("dmark", 1);
/// The rate of the line's document, blank when the document is missing.
constexpr auto documentRate = numberColumn("docrate", 10, 4);

/// Of the lines of sales, or of returns: their table, date, goods, customer and data group, and their slip's rate.
struct LineSide {
    const TableDef& lines;
    ColumnDef date, goodno, ctmno, dtgno, rate;
    const char* mark;
};
const LineSide sales{opitem::table, opitem::tradedate, opitem::goodno, opitem::ctmno, opitem::dtgno, outp::exrate, "O"};
const LineSide returns{
    obitem::table, obitem::tradedate, obitem::goodno, obitem::ctmno, obitem::dtgno, outback::exrate, "B"};

/// A period that covers much of the lines' days is read in the file's order, in stretches at once, as the profit
/// reports read it, and so are the lines of the parts of the totals, which find them through the index of their first
/// key. Each line is marked as a sale or a return.
LineQuery linesOf(Session& session, const Criteria& criteria, const LineSide& side, bool ofParts = false) {
    const bool inFileOrder = ofParts || coversMuchOf(session, criteria, outp::tradedate, side.lines, side.date);
    const Term goods = reached(side.goodno, inFileOrder), customer = reached(side.ctmno, inFileOrder);
    return {.wanted = criteria.between(outp::tradedate, reached(side.date, inFileOrder)) &&
                      criteria.range(opitem::goodno, goods) && criteria.listed(opitem::goodno, goods) &&
                      criteria.range(opitem::ctmno, customer) && criteria.listed(opitem::ctmno, customer) &&
                      inGroups(session, side.dtgno),
            .slip = {{side.rate, documentRate.name}},
            .goods = {{goods::goodname}, {goods::unit, goodsUnit.name}},
            // The customer's name is put in after the lines are added up, one for each total.
            .also = {{mark, Term(QString(side.mark))}, {ctm::ctmname, Term(QString())}},
            .needs = {opitem::ctmno, goods::goodname, goodsUnit, mark, ctm::ctmname},
            .anyOrder = true,
            .wholeFile = inFileOrder};
}

/// The totals of each key but the last, its price, in the order of the prices' texts right-aligned, as the statistics
/// list them: a negative price among the positive ones, by its digits.
void inPriceTextOrder(WorkTable& totals, const std::vector<ColumnDef>& keys) {
    std::vector<int> before;
    for (auto key = keys.begin(); key + 1 != keys.end(); ++key)
        before.push_back(totals.shape()->indexOf(key->name));
    const int price = totals.shape()->indexOf(opitem::saleprice.name);
    const auto text = [&](const Row& row) { return big5::padLeft(row.at(price).toDecimal().toFixed(4), 14); };
    for (auto run = totals.begin(); run != totals.end();) {
        const auto end = std::find_if(run + 1, totals.end(), [&](const Row& row) {
            return std::ranges::any_of(before, [&](int place) { return row.at(place) != run->at(place); });
        });
        if (end - run > 1)
            std::stable_sort(run, end, [&](const Row& a, const Row& b) { return text(a) < text(b); });
        run = end;
    }
}

/// Each goods item's, or customer's, lines in their goods and customer order, a return apart from the sales of its
/// key on request and each price apart on request: the line's amount in home currency rounded before the tax comes
/// off or goes on, a return's quantity and amount negative and its cost the goods item's. A year's totals are nearly
/// as many as its lines, so they come to the pages a run of goods items, or customers, at a time.
Report salesStatistics(Session& session, const Criteria& criteria) {
    const auto queryOf = [&](bool ofParts) {
        ProfitQuery query{.sales = linesOf(session, criteria, sales, ofParts),
                          .returnCosting = {.atGoodsCost = true},
                          .fillsZeroCosts = false,
                          .salesAmount = trade::SalesAmountRule::lineFirst,
                          .salesInto = amount,
                          .rate = documentRate.name,
                          .totalsAsPrinted = true};
        if (criteria[withReturns])
            query.returns = linesOf(session, criteria, returns, ofParts);
        return query;
    };
    std::vector<ColumnDef> keys = criteria[byCustomer] ? std::vector<ColumnDef>{opitem::ctmno, opitem::goodno}
                                                       : std::vector<ColumnDef>{opitem::goodno, opitem::ctmno};
    if (criteria[returnsApart])
        keys.push_back(mark);
    if (criteria[byPrice])
        keys.push_back(opitem::saleprice);
    const std::vector<ColumnDef> sums{opitem::tradeqty, amount};
    // Each name fitted to its column once, and put beside the totals of its customer in parts at once.
    auto names = std::make_shared<QHash<QString, Value>>();
    for (auto& [code, name] : customerNames(session, criteria, opitem::ctmno))
        names->emplace(code, ColumnDef(ctm::ctmname).fit(name));
    const bool apartByPrice = criteria[byPrice];
    const auto finish = [keys, names, apartByPrice](WorkTable& totals) {
        if (totals.shape()->find(ctm::ctmname.name) < 0)
            totals = std::move(totals).widened({ctm::ctmname}); // of no lines
        if (apartByPrice)
            inPriceTextOrder(totals, keys);
        const int customer = totals.shape()->indexOf(opitem::ctmno.name);
        const int named = totals.shape()->indexOf(ctm::ctmname.name);
        inPartsAtOnce(size_t(totals.size()), [&](size_t, size_t begin, size_t end) {
            for (size_t place = begin; place < end; ++place) {
                Row& row = totals[int(place)];
                if (const auto found = std::as_const(*names).constFind(row.at(customer).toText());
                    found != names->cend() && *found != row.at(named))
                    row.putAt(named, *found);
            }
        });
    };
    const ProfitQuery whole = queryOf(false);
    if (auto stream = profitTotalStream(session, criteria, whole, keys, sums, queryOf(true), finish))
        return {.stream = std::move(stream)};
    WorkTable totals = profitTotals(session, criteria, whole, keys, sums);
    finish(totals);
    return {.rows = std::move(totals)};
}

} // namespace

ReportKind salesStatisticsReport() {
    return {
        .caption = "客戶貨品銷貨統計表",
        .criteria = rows({
            {range(outp::tradedate, "銷貨期間 從")},
            {masterdata::customerRange(opitem::ctmno)},
            {masterdata::goodsRange(opitem::goodno)},
            {beside({check(withReturns, "含退貨"), check(returnsApart, "退貨分計"), check(byPrice, "不同單價分計"),
                     check(byCustomer, "以客戶排序")})},
            {masterdata::goodsList(opitem::goodno)},
            {masterdata::customerList(opitem::ctmno)},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = [](Session&,
                     const Criteria& criteria) { return QString(criteria[byCustomer] ? "rpdcgpro2" : "rpdcgpro"); },
        .run = salesStatistics,
    };
}

} // namespace qnvex::reports
