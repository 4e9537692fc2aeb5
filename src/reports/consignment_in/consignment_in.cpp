// The sales of goods whose main supplier has a sheet of commission rates: the period's sales lines, the commission on
// each sales and return line, and the totals by supplier. Each line's figures are those that a settlement takes.

#include "reports/consignment_in/consignment_in.h"

#include "masterdata/goods/fields.h"
#include "masterdata/references.h"
#include "reports/shared/sales_lines.h"
#include "schema/tables/gcrate.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/amounts/consignment.h"
#include "trade/refusals.h"

namespace qnvex::reports {
namespace {

// The columns of a line's row beside the line's own.
constexpr auto supplier = textColumn("supno", 10);
constexpr auto lineKind = textColumn("linekind", 4); // 銷貨 or 銷退
constexpr auto amount = numberColumn("gcamount", 14, 4);
constexpr auto rate = numberColumn("pfrate", 14, 4);
constexpr auto rated = logicalColumn("rated");
constexpr auto commission = numberColumn("gccomm", 14, 4);
constexpr auto due = numberColumn("gcdue", 14, 4);
constexpr auto sold = numberColumn("soldamt", 14, 4);
constexpr auto returned = numberColumn("retamt", 14, 4);

const std::vector<ColumnDef> lineColumns{
    supplier,     opitem::tradedate, opitem::tradeno, lineKind, opitem::ctmno, opitem::goodno, opitem::tradeqty,
    opitem::unit, opitem::saleprice, amount,          rate,     rated,         commission,     due};

/// Of each line only what its row and its commission read: a year of lines read whole brings every column of each.
LineQuery linesOf(const Condition& wanted) {
    return {.wanted = wanted,
            .goods = {{goods::supno}, {goods::kindno}, {goods::mkindno}, {goods::bkindno}},
            .needs = {opitem::tradedate, opitem::tradeno, opitem::ctmno, opitem::goodno, opitem::tradeqty, opitem::unit,
                      opitem::saleprice, opitem::exrate, goods::supno, goods::kindno, goods::mkindno, goods::bkindno}};
}

/// The consigned lines of the period, the suppliers and the goods chosen, sales and, `withReturns`, returns negative,
/// by supplier, date and document.
WorkTable consignedLines(Session& session, const Criteria& criteria, bool withReturns) {
    const int decimals = session.decimals().amount;
    const Condition suppliers = criteria.range(gcrate::supno);
    const trade::ConsignmentRates rates = trade::ConsignmentRates::read(session.store, suppliers);
    const Query consigned = trade::consignedGoods(suppliers);
    WorkTable rows(lineColumns);
    const auto add = [&](const Row& line, bool isReturn) {
        const QString code = line[goods::supno];
        const trade::Commissioned figures = trade::commissioned(
            rates, code, line[opitem::goodno], {line[goods::kindno], line[goods::mkindno], line[goods::bkindno]}, line,
            isReturn, decimals);
        const Decimal quantity = line[opitem::tradeqty];
        rows.append(line)
            .set(supplier, code)
            .set(lineKind, isReturn ? "銷退" : "銷貨")
            .set(opitem::tradeqty, isReturn ? -quantity : quantity)
            .set(amount, figures.amount)
            .set(rate, figures.rate.value_or(Decimal()))
            .set(rated, figures.rate.has_value())
            .set(commission, figures.commission)
            .set(due, figures.due);
    };
    const Condition sales = criteria.between(outp::tradedate, opitem::tradedate) && criteria.range(opitem::goodno) &&
                            oneOf(opitem::goodno, consigned) && inGroups(session, opitem::dtgno);
    for (const Row& line : soldLines(session, criteria, linesOf(sales)))
        add(line, false);
    if (withReturns) {
        const Condition returns = criteria.between(outp::tradedate, obitem::tradedate) &&
                                  criteria.range(opitem::goodno, Term(obitem::goodno)) &&
                                  oneOf(obitem::goodno, consigned) && inGroups(session, obitem::dtgno);
        for (const Row& line : returnedLines(session, criteria, linesOf(returns)))
            add(line, true);
    }
    rows.sort({supplier, opitem::tradedate, opitem::tradeno});
    return rows;
}

Report periodSales(Session& session, const Criteria& criteria) {
    return {.rows = consignedLines(session, criteria, false)};
}

Report commissionLines(Session& session, const Criteria& criteria) {
    return {.rows = consignedLines(session, criteria, true)};
}

/// Per supplier: what its goods sold for, what came back, the commission and what is due to it.
Report supplierTotals(Session& session, const Criteria& criteria) {
    WorkTable lines = consignedLines(session, criteria, true).widened({sold, returned});
    for (Row& line : lines)
        line.set(line[lineKind] == "銷退" ? returned : sold, line[amount]);
    WorkTable totals = lines.totals({supplier}, {sold, returned, amount, commission, due});
    totals.sort({supplier});
    return {.rows = std::move(totals)};
}

constexpr char rateNote[] = "*佣金率依貨品佣金率設定:先依貨品代號,無則依貨品類別;銷退以負數扣回";

ReportKind consignmentReport(const QString& caption, const char* layout, Report (*run)(Session&, const Criteria&),
                             bool noted) {
    std::vector<Items> lines{{range(outp::tradedate, "銷貨期間 從", Prefill::thisMonth)},
                             {range(gcrate::supno, "廠商代號 從", refer::supplier, Prefill::nothing)},
                             {masterdata::goodsRange(opitem::goodno, Prefill::nothing)},
                             {beside({historyBox("參考歷史銷貨"), dataGroupBox()})}};
    if (noted)
        lines.push_back({label(rateNote)});
    return {
        .caption = caption,
        .criteria = rows(lines),
        .layout = layout,
        .run = run,
        .whenEmpty = {BoxKind::information, refusals::noSuchData},
    };
}

} // namespace

void registerConsignmentIn(FormRegistry& forms) {
    forms.add("pdaygclist", [] { return consignmentReport("期間廠商託售銷貨表", "rpdaygclist", periodSales, false); });
    forms.add("pgclist", [] { return consignmentReport("廠商託售銷貨佣金表", "rpgclist", commissionLines, true); });
    forms.add("pgctot", [] { return consignmentReport("廠商託售佣金總計表", "rpgctot", supplierTotals, true); });
}

} // namespace qnvex::reports
