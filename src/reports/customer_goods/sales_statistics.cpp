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
#include "reports/shared/sales_lines.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"

namespace qnvex::reports {
namespace {

using trade::TaxType;
using trade::withTax;

constexpr auto withReturns = logicalColumn("withback");
constexpr auto returnsApart = logicalColumn("backapart");
constexpr auto byPrice = logicalColumn("byprice");
constexpr auto byCustomer = logicalColumn("byctm");

constexpr auto goodsUnit = textColumn("gunit", 4);
constexpr auto amount = numberColumn("gamount", 13, 3);
constexpr auto mark = textColumn("dmark", 1);
constexpr auto key = textColumn("totrem", 60);
/// The rate of the line's document, blank when the document is missing.
constexpr auto documentRate = numberColumn("docrate", 10, 4);
constexpr auto goodsCost = numberColumn("goodscost", 14, 4);

const std::vector<ColumnDef> added{ctm::ctmname, amount, mark, key};

LineQuery linesOf(const Condition& wanted, bool sales) {
    LineQuery query{.wanted = wanted,
                    .slip = {},
                    .goods = {{goods::goodname}, {goods::unit, goodsUnit.name}, {goods::notaxmk}},
                    .needs = {opitem::ctmno, opitem::tradeqty, opitem::saleprice, goods::goodname, goodsUnit,
                              goods::notaxmk, outp::tax, outp::taxmark, documentRate, opitem::cost, opitem::dtgno}};
    if (sales) {
        query.slip = {{outp::tax}, {outp::taxmark}, {outp::exrate, documentRate.name}, {outp::hmark}};
    } else {
        query.slip = {{outback::tax}, {outback::taxmark}, {outback::exrate, documentRate.name}};
        query.goods.push_back({goods::cost, goodsCost.name});
        query.needs.push_back(goodsCost);
    }
    return query;
}

/// Prices each line and gives it its key.
class Statistic {
public:
    Statistic(Session& session, const Criteria& criteria)
        : decimals_(session.decimals().amount), withTax_(session.settings[setting::analysesIncludeTax]),
          byGoods_(session.settings[setting::taxByGoods]), byCustomer_(criteria[byCustomer]),
          returnsApart_(criteria[returnsApart]), byPrice_(criteria[byPrice]),
          names_(customerNames(session, criteria, opitem::ctmno)) {}

    void put(Row& line, bool returned) const {
        const Decimal rate = line[documentRate].isZero() ? Decimal(1) : line[documentRate];
        Decimal sum = trade::lineAmount(line, decimals_, opitem::saleprice, rate);
        const bool taxed = !byGoods_ || (!line[goods::goodname].isEmpty() && line[goods::notaxmk] == 0);
        const int taxmark = line[outp::taxmark];
        if (taxed && !withTax_ && taxmark == int(TaxType::included))
            sum = sum / withTax;
        else if (taxed && withTax_ && taxmark == int(TaxType::added))
            sum = sum * withTax;
        const QString customer = line[opitem::ctmno];
        const auto named = names_.find(customer);
        line.set(ctm::ctmname, named == names_.end() ? QString() : named->second);
        if (returned) {
            line.set(opitem::tradeqty, -line[opitem::tradeqty]);
            line.set(opitem::cost, line[goodsCost]);
            sum = -sum;
        }
        line.set(amount, sum.rounded(3));
        line.set(mark, returned ? "B" : "O");
        const QString goodsCode = big5::padRight(line[opitem::goodno], 20);
        const QString customerCode = big5::padRight(customer, 10);
        QString grouping = byCustomer_ ? customerCode + goodsCode : goodsCode + customerCode;
        if (returnsApart_)
            grouping += line[mark];
        if (byPrice_)
            grouping += big5::padLeft(line[opitem::saleprice].toFixed(4), 14);
        line.set(key, grouping);
    }

private:
    int decimals_;
    bool withTax_;
    bool byGoods_;
    bool byCustomer_;
    bool returnsApart_;
    bool byPrice_;
    std::map<QString, QString> names_;
};

Report salesStatistics(Session& session, const Criteria& criteria) {
    const Statistic statistic(session, criteria);
    const Condition sales = criteria.between(outp::tradedate, opitem::tradedate) && criteria.chosen(opitem::goodno) &&
                            criteria.chosen(opitem::ctmno) && inGroups(session, opitem::dtgno);
    WorkTable lines = soldLines(session, criteria, linesOf(sales, true)).widened(added);
    for (Row& line : lines)
        statistic.put(line, false);
    if (criteria[withReturns]) {
        const Condition returns = criteria.between(outp::tradedate, obitem::tradedate) &&
                                  criteria.range(opitem::goodno, Term(obitem::goodno)) &&
                                  criteria.listed(opitem::goodno, Term(obitem::goodno)) &&
                                  criteria.range(opitem::ctmno, Term(obitem::ctmno)) &&
                                  criteria.listed(opitem::ctmno, Term(obitem::ctmno)) &&
                                  inGroups(session, obitem::dtgno);
        WorkTable returned = returnedLines(session, criteria, linesOf(returns, false)).widened(added);
        for (Row& line : returned)
            statistic.put(line, true);
        lines.append(returned);
    }
    return {.rows = lines.totals({key}, {opitem::tradeqty, amount})};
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
