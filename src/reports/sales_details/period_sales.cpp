// What was sold over a period: every line with its slip, or every slip, and the period's totals of the slips.

#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "core/settings/report_formats.h"
#include "masterdata/references.h"
#include "reports/sales_details/kinds.h"
#include "reports/shared/sales_lines.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"
#include "trade/document/kinds.h"

#include <algorithm>

namespace qnvex::reports {
namespace {

constexpr auto goodsRemark = textColumn("goodsremark", 100);
constexpr auto slipRemark = textColumn("slipremark", 100);
constexpr auto cardOnly = logicalColumn("cardonly");
constexpr auto noPrices = logicalColumn("noprices");
constexpr auto slipsOnly = logicalColumn("slipsonly");
constexpr auto taxApart = logicalColumn("taxapart");
constexpr auto order = integerColumn("sortorder");
constexpr int byCustomer = 2;

/// 內含稅金分離 is offered with the plain print format alone.
bool offersTaxApart(const Settings& settings) {
    return settings[setting::periodSalesFormat] == 0;
}

bool splitsTax(Session& session, const Criteria& criteria) {
    return offersTaxApart(session.settings) && criteria[taxApart];
}

/// What the slip itself must be, for its totals, its lines and the list of slips alike.
Condition slipWanted(const Session& session, const Criteria& criteria, const ColumnDef& dtgno) {
    Condition wanted = criteria.equals(outp::caseno) && criteria.equals(outp::stno) && criteria.ofKind(outp::tkindno) &&
                       criteria.contains(slipRemark, outp::remark) && criteria.equals(outp::deptno) &&
                       inGroups(session, dtgno);
    if (criteria[cardOnly])
        wanted &= outp::crdno != "";
    return wanted;
}

/// A slip whose amount includes the tax, shown as its amount before tax and the tax in it.
void separateIncludedTax(Row& row, int decimals) {
    if (trade::TaxType(row[outp::taxmark]) != trade::TaxType::included)
        return;
    const Decimal amount = row[outp::amount];
    const Decimal net = (amount / trade::withTax).rounded(decimals);
    row.set(outp::tax, amount - net);
    row.set(outp::amount, net);
}

/// What separating the tax reads and writes, whether or not the layout prints it.
std::vector<ColumnDef> neededApart(bool apart) {
    return apart ? std::vector<ColumnDef>{outp::taxmark, outp::amount, outp::tax} : std::vector<ColumnDef>{};
}

/// The period's amount and tax over every slip that the criteria take, whatever the goods remark says: in home
/// currency by the rate, with each slip's tax to whole units, or by the stored home amounts (1:338 "2"); and whether
/// any of them is in another currency.
std::map<QString, Value> slipTotals(Session& session, const Criteria& criteria) {
    const WorkTable slips =
        salesSlips(session, criteria,
                   {.wanted = criteria.between(outp::tradedate) && slipWanted(session, criteria, outp::dtgno),
                    .columns = {outp::taxmark, outp::amount, outp::tax, outp::exrate, outp::oamount, outp::otax}});
    const int decimals = session.decimals().amount;
    const int homeDecimals = session.settings[setting::homeCurrencyDecimals];
    const bool byHomeFigures = session.settings[setting::homeAmountTotals] == 2;
    const bool apart = splitsTax(session, criteria);
    Decimal amount, tax;
    bool foreign = false; // shows the currency column
    for (Row slip : slips) {
        foreign = foreign || trade::rateOf(slip) != 1;
        if (byHomeFigures) {
            amount += slip[outp::oamount].rounded(homeDecimals);
            tax += slip[outp::otax].rounded(homeDecimals);
            continue;
        }
        if (apart)
            separateIncludedTax(slip, decimals);
        const Decimal rate = trade::rateOf(slip);
        amount += (slip[outp::amount] * rate).rounded(decimals);
        tax += (slip[outp::tax] * rate).rounded(0);
    }
    return {{"nTotsums1", amount}, {"nTotsumtax", tax}, {"cIamodec", homeDecimals}, {"lForeign", foreign}};
}

/// Those of `columns` that the rows hold: a layout may print none of them.
std::vector<ColumnDef> held(const ShapePtr& shape, std::vector<ColumnDef> columns) {
    std::erase_if(columns, [&](const ColumnDef& column) { return shape->find(column.name) < 0; });
    return columns;
}

/// A year of lines is long: they are read a part at a time as the pages are laid out, each part with whole slips.
std::shared_ptr<RowStream> soldLinesOf(Session& session, const Criteria& criteria) {
    Condition wanted =
        criteria.between(outp::tradedate, opitem::tradedate) && slipWanted(session, criteria, opitem::dtgno);
    if (criteria.isFilled(goodsRemark))
        wanted &= criteria.contains(goodsRemark, opitem::rem) || criteria.contains(goodsRemark, opitem::rem1);
    std::vector<ColumnDef> sortedBy = {opitem::tradedate, opitem::tradeno, opitem::btype};
    if (criteria[order] == byCustomer)
        sortedBy.insert(sortedBy.begin(), opitem::ctmno);
    const bool apart = splitsTax(session, criteria);
    const int decimals = session.decimals().amount;
    // The tax that a tax-included slip holds is worked out on each of its lines, and then, like every slip's tax,
    // kept on its last line only, so that the column adds up to the slips' tax.
    const auto finish = [apart, decimals](WorkTable& lines) {
        if (apart)
            for (Row& line : lines)
                separateIncludedTax(line, decimals);
        lines.keepOnLastOf({opitem::tradeno},
                           held(lines.shape(), {outp::tax, outp::otamount, outp::oamount, outp::otax}));
    };
    return soldLineStream(session, criteria,
                          {.wanted = wanted,
                           .slip = {{outp::tax},      {outp::salesno}, {outp::remark},   {outp::recpno, "recpno2"},
                                    {outp::amount},   {outp::tamount}, {outp::addresss}, {outp::caseno},
                                    {outp::stno},     {outp::crdno},   {outp::tkindno},  {outp::deptno},
                                    {outp::sdamt},    {outp::pamt},    {outp::disamt},   {outp::othamt},
                                    {outp::sendamt},  {outp::mamt},    {outp::payment},  {outp::kindrem},
                                    {outp::sendtype}, {outp::oamount}, {outp::otax},     {outp::otamount},
                                    {outp::taxmark}},
                           .order = sortedBy,
                           .needs = neededApart(apart)},
                          finish);
}

std::shared_ptr<RowStream> slipsOf(Session& session, const Criteria& criteria) {
    std::vector<ColumnDef> sortedBy = {outp::tradedate, outp::tradeno};
    if (criteria[order] == byCustomer)
        sortedBy.insert(sortedBy.begin(), outp::ctmno);
    const bool apart = splitsTax(session, criteria);
    const int decimals = session.decimals().amount;
    return salesSlipStream(session, criteria,
                           {.wanted = criteria.between(outp::tradedate) && slipWanted(session, criteria, outp::dtgno),
                            .order = sortedBy,
                            .needs = neededApart(apart)},
                           [apart, decimals](WorkTable& slips) {
                               if (apart)
                                   for (Row& slip : slips)
                                       separateIncludedTax(slip, decimals);
                           });
}

Report periodSales(Session& session, const Criteria& criteria) {
    std::map<QString, Value> totals = slipTotals(session, criteria);
    return {.variables = std::move(totals),
            .stream = criteria[slipsOnly] ? slipsOf(session, criteria) : soldLinesOf(session, criteria)};
}

QString periodLayout(Session& session, const Criteria& criteria) {
    if (criteria[slipsOnly])
        return "rpdayot";
    if (criteria[noPrices])
        return "rpdayo1";
    static const char* const formats[] = {"rpdayo", "rpdayoo", "rpdayo1", "rpdayo2"};
    return formats[std::clamp(session.settings[setting::periodSalesFormat], 0, 3)];
}

} // namespace

ReportKind periodSalesReport(Session& session) {
    const bool projectIsNumber = trade::kinds::salesSlip().projectIsNumber(session.settings);
    const bool homeFigures = session.settings[setting::homeAmountTotals] == 2;
    return {
        .caption = "期間銷貨明細報表",
        .criteria = rows({
            {range(outp::tradedate, "銷貨期間 從")},
            {combo(outp::stno, "庫       別", refer::warehouses)},
            {combo(outp::deptno, "部       門", refer::departments)},
            {kindChoice()},
            {key(outp::caseno, "專案代號", refer::project).enabledIf(!projectIsNumber)},
            {field(goodsRemark, "貨品備註").width(40).enabledIf(!homeFigures)},
            {field(slipRemark, "單據備註").width(40)},
            {beside({check(cardOnly, "刷卡明細"), check(noPrices, "不印單價"), check(slipsOnly, "列總計表"),
                     check(taxApart, "內含稅金分離").shownIf(offersTaxApart(session.settings))})},
            {beside(
                {options(order, "排序方式", {"依日期", "依客戶+日期"}), historyBox("參考歷史銷貨"), dataGroupBox()})},
            {label("*過濾貨品備註,單據總計為原單據總額*")},
        }),
        .layout = periodLayout,
        .run = periodSales,
    };
}

} // namespace qnvex::reports
