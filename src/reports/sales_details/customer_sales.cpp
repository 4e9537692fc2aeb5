// What one customer, or every customer, bought over a period, line by line, by date or by the goods' main supplier.

#include "core/settings/prices.h"
#include "core/settings/report_formats.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "reports/sales_details/kinds.h"
#include "reports/shared/quantity_formula.h"
#include "reports/shared/sales_lines.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"

#include <set>

namespace qnvex::reports {
namespace {

constexpr auto byMainSupplier = logicalColumn("bysupplier");

/// Where the slips' entry windows work a line's quantity or price out by a formula, which the list shows with its
/// terms.
bool formulasInUse(const Settings& settings) {
    return settings[setting::priceByMultiplication] || settings[setting::quantityEntryWindow] == 1;
}

/// Each slip's tax stays on the last of its lines as they print, wherever its other lines stand, so that the column
/// adds up to the slips' tax.
void taxOnLastLineOfSlip(WorkTable& lines) {
    std::set<QString> seen;
    for (int index = lines.size() - 1; index >= 0; --index)
        if (!seen.insert(lines[index][opitem::tradeno]).second)
            lines[index].set(outp::tax, Decimal());
}

Report customerSales(Session& session, const Criteria& criteria) {
    Condition wanted = criteria.between(outp::tradedate, opitem::tradedate) && criteria.equals(opitem::ctmno) &&
                       inGroups(session, opitem::dtgno);
    if (session.settings[setting::processingFees])
        wanted &= opitem::wkmark != 1;
    const bool formulas = formulasInUse(session.settings);
    std::vector<ColumnDef> needs = {outp::tax};
    if (formulas)
        needs.insert(needs.end(),
                     {opitem::calfun, opitem::pquan1, opitem::pquan2, opitem::pqty1, opitem::pqty2, opitem::pqty4});
    const std::vector<ColumnDef> order =
        criteria[byMainSupplier]
            ? std::vector<ColumnDef>{goods::supno, opitem::goodno, opitem::tradedate, opitem::tradeno, opitem::btype}
            : std::vector<ColumnDef>{opitem::tradedate, opitem::tradeno, opitem::btype};
    WorkTable lines = soldLines(session, criteria,
                                {.wanted = wanted,
                                 .slip = {{outp::tax}, {outp::salesno}, {outp::remark}, {outp::recpno, "frecpno"}},
                                 .goods = {{goods::supno}},
                                 .order = order,
                                 .needs = needs});
    if (formulas)
        for (Row& line : lines)
            if (!line[opitem::calfun].trimmed().isEmpty())
                line.set(opitem::calfun, formulaWithTerms(line));
    taxOnLastLineOfSlip(lines);
    return {.rows = std::move(lines)};
}

/// The customers' regions, by code.
constexpr auto region = textColumn("placeno", 10);

Report regionSales(Session& session, const Criteria& criteria) {
    Condition wanted = criteria.between(outp::tradedate, opitem::tradedate) && criteria.chosen(opitem::ctmno) &&
                       inGroups(session, opitem::dtgno);
    if (session.settings[setting::processingFees])
        wanted &= opitem::wkmark != 1;
    WorkTable lines = soldLines(session, criteria,
                                {.wanted = wanted,
                                 .slip = {{outp::tax}, {outp::salesno}, {outp::remark}, {outp::recpno, "frecpno"}},
                                 .order = {opitem::ctmno, opitem::tradedate, opitem::tradeno, opitem::btype},
                                 .needs = {outp::tax, opitem::ctmno}});
    std::map<QString, QString> regions;
    session.store.forEach(
        from(ctm::table).select({ctm::ctmno, ctm::placeno}).where(criteria.range(opitem::ctmno, Term(ctm::ctmno))),
        [&](const Row& row) { regions.emplace(row[ctm::ctmno], row[ctm::placeno]); });
    lines = lines.widened({region});
    const QString first = criteria[region], last = criteria.end(region);
    for (Row& line : lines) {
        const auto found = regions.find(line[opitem::ctmno]);
        line.set(region, found == regions.end() ? QString() : found->second);
    }
    lines.removeIf([&](const Row& line) {
        const Value code(line[region]);
        return code < Value(first) || (!last.isEmpty() && code > Value(last));
    });
    // A slip's lines stay together, so that its tax stays on the last of them.
    lines.sort({region, opitem::ctmno, opitem::tradedate, opitem::tradeno, opitem::btype});
    taxOnLastLineOfSlip(lines);
    return {.rows = std::move(lines)};
}

} // namespace

ReportKind regionSalesReport() {
    return {
        .caption = "區域別銷貨明細表",
        .criteria = rows({
            {range(outp::tradedate, "銷貨期間 從")},
            {range(region, "區域別 從")},
            {masterdata::customerRange(opitem::ctmno)},
            {masterdata::customerList(opitem::ctmno)},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = "rpdayopl",
        .run = regionSales,
    };
}

ReportKind customerSalesReport() {
    return {
        .caption = "客戶銷貨明細列印",
        .criteria = rows({
            {range(outp::tradedate, "銷貨期間 從")},
            {beside(
                {withQueryButton(key(opitem::ctmno, "客戶代號", refer::customer), "ctmsfmt", "按此鈕可查詢客戶資料"),
                 lookedUp(ctm::ctmname, "客戶名稱", opitem::ctmno).width(30)})},
            {beside({check(byMainSupplier, "主供應商排序"), historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = [](Session&, const Criteria& criteria) { return criteria[byMainSupplier] ? "rpdayocs" : "rpdayoc"; },
        .run = customerSales,
    };
}

} // namespace qnvex::reports
