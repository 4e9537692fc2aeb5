// The sales lines of a period goods by goods, and of one goods category.

#include "core/settings/report_formats.h"
#include "core/settings/system.h"
#include "masterdata/goods/fields.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "reports/goods_sales/formula_check.h"
#include "reports/goods_sales/goods_sales.h"
#include "reports/shared/sales_lines.h"
#include "reports/shared/unit_totals.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"

namespace qnvex::reports {
namespace {

using masterdata::customerList;
using masterdata::goodsList;

constexpr auto goodsRemark = textColumn("goodsremark", 100);
/// 1 by goods and date, 2 by date.
constexpr auto sortOrder = integerColumn("psort");
constexpr auto checksFormulas = logicalColumn("pfuncheck");
constexpr auto tolerance = numberColumn("pfunrate", 6, 2);

bool byGoods(const Criteria& criteria) {
    return criteria[sortOrder] != 2;
}

/// Both ends of the goods range hold the same code.
bool ofOneGoods(const Criteria& criteria) {
    const QString first = criteria[opitem::goodno].trimmed();
    return !first.isEmpty() && first == criteria.end(opitem::goodno).trimmed();
}

QString detailsLayout(Session&, const Criteria& criteria) {
    if (criteria[checksFormulas])
        return byGoods(criteria) ? "rpdayog31" : "rpdayog32";
    if (ofOneGoods(criteria))
        return "rpdayog";
    return byGoods(criteria) ? "rpdayog1" : "rpdayog2";
}

Report goodsDetails(Session& session, const Criteria& criteria) {
    const bool checking = criteria[checksFormulas];
    std::vector<ColumnDef> needs{opitem::tradeno, opitem::goodno, opitem::tradedate, opitem::tradeqty,
                                 opitem::unit,    goodsUnit,      outp::tax};
    if (checking)
        needs.insert(needs.end(),
                     {opitem::calfun, opitem::pquan1, opitem::pquan2, opitem::pqty1, opitem::pqty2, opitem::pqty4});
    WorkTable lines =
        soldLines(session, criteria,
                  {.wanted = criteria.between(outp::tradedate, opitem::tradedate) && criteria.chosen(opitem::goodno) &&
                             criteria.chosen(opitem::ctmno) && criteria.contains(goodsRemark, opitem::rem) &&
                             inGroups(session, opitem::dtgno),
                   .slip = {{outp::tax}, {outp::salesno}},
                   .goods = {{goods::unit, goodsUnit.name}},
                   .needs = needs});
    // A slip's tax on one of its lines, however its lines are stored, so that the tax column adds up.
    lines.sort({opitem::tradeno});
    lines.keepOnLastOf({opitem::tradeno}, {outp::tax});
    takeGoodsUnits(lines);
    // Of every line, also those that the tolerance leaves out below.
    const QString summary = unitTotals(lines, session.decimals().quantity);
    if (byGoods(criteria))
        lines.sort({opitem::goodno, opitem::tradedate});
    else
        lines.sort({opitem::tradedate});
    if (checking)
        lines = checkedFormulas(session.settings, lines, criteria[tolerance]);
    return {.rows = std::move(lines), .variables = {{"lcUnitrem", summary}}};
}

ReportKind detailsReport() {
    const auto withFees = [](Entry& at) { return at.session.settings[setting::processingFees]; };
    return {
        .caption = "貨品銷貨明細列印",
        .criteria = rows({
            {range(key(opitem::goodno, "貨品代號 從", refer::goodsItem)
                       .acceptsUnknown()
                       .tip("按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢貨品資料"))},
            {range(outp::tradedate, "銷貨期間 從")},
            {masterdata::customerRange(opitem::ctmno)},
            {customerList(opitem::ctmno)},
            {goodsList(opitem::goodno)},
            {field(goodsRemark, "貨品備註").width(40)},
            {options(sortOrder, "排序", {"貨品+日期", "日期"})},
            {beside(
                {check(checksFormulas, "相乘式檢核表,容錯率%").shownIf(withFees), field(tolerance).shownIf(withFees)})},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = detailsLayout,
        .run = goodsDetails,
    };
}

Report categorySales(Session& session, const Criteria& criteria) {
    WorkTable lines = soldLines(
        session, criteria,
        {.wanted = criteria.between(outp::tradedate, opitem::tradedate) && criteria.equals(goods::kindno) &&
                   criteria.equals(goods::model) && criteria.equals(goods::size1) && inGroups(session, opitem::dtgno),
         .goods = {{goods::kindno}, {goods::goodname}, {goods::model}, {goods::size1}, {goods::unit, goodsUnit.name}},
         .order = {goods::kindno, opitem::goodno, opitem::tradedate}});
    return {.rows = std::move(lines)};
}

ReportKind categoryReport() {
    return {
        .caption = "貨品銷貨明細列印",
        .criteria = rows({
            {masterdata::categoryBox("貨品類別")},
            {field(goods::model, "廠        牌")},
            {field(goods::size1, "型        號")},
            {range(outp::tradedate, "銷貨期間 從")},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = "rpdayogk",
        .run = categorySales,
    };
}

} // namespace

void registerGoodsDetails(FormRegistry& forms) {
    forms.add("pdayog", detailsReport);
    forms.add("pdayogk", categoryReport);
}

} // namespace qnvex::reports
