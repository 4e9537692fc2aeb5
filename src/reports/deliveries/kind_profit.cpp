#include "masterdata/goods/fields.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/shared/choosers.h"
#include "reports/deliveries/kinds.h"
#include "reports/shared/profit.h"
#include "schema/tables/ctm.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"

namespace qnvex::reports {
namespace {

using masterdata::customerList;
using masterdata::goodsList;

constexpr auto customerKind = textColumn("ctmkname", 20);
/// Of a customer or a kind: its gross profit.
constexpr auto profit = asTotal(numberColumn("amount", 14, 4));

/// Each customer's totals with its kind, blank for a customer not on file, and its gross profit.
WorkTable withKinds(Session& session, const WorkTable& customers) {
    std::map<QString, QString> kinds;
    for (const Row& customer : session.store.fetch(from(ctm::table).select({ctm::ctmno, ctm::ctmkname})))
        kinds.try_emplace(customer[ctm::ctmno], customer[ctm::ctmkname]);
    WorkTable kinded = customers.widened({customerKind, profit});
    for (Row& line : kinded) {
        if (const auto found = kinds.find(line[opitem::ctmno]); found != kinds.end())
            line.set(customerKind, found->second);
        line.set(profit, line[opitem::saleprice] - line[opitem::saleprice2]);
    }
    return kinded;
}

Report kindProfit(Session& session, const Criteria& criteria) {
    // The slips' dates choose the lines, which are read in the file's order on the program's threads and added up by
    // customer, whose kind then adds them up again: a year of lines is never held.
    // The percentages are put in for each kind's total.
    const ProfitQuery query = withRoomForPercentages(
        {.sales = {.wanted = criteria.between(outp::tradedate, outp::tradedate) &&
                             criteria.range(opitem::ctmno, reached(opitem::ctmno, true)) &&
                             criteria.listed(opitem::ctmno, reached(opitem::ctmno, true)) &&
                             criteria.range(opitem::goodno, reached(opitem::goodno, true)) &&
                             criteria.listed(opitem::goodno, reached(opitem::goodno, true)) &&
                             ofCustomerKind(criteria, opitem::ctmno) && inGroups(session, opitem::dtgno),
                   .needs = {opitem::ctmno},
                   .anyOrder = true,
                   .wholeFile = true},
         .totalsAsPrinted = true});
    WorkTable kinds = withKinds(session, profitTotals(session, criteria, query, {opitem::ctmno}))
                          .totals({customerKind}, {opitem::saleprice, opitem::saleprice2, profit});
    putPercentages(kinds, session.decimals().amount);
    std::map<QString, Value> variables{{"lnGamount", kinds.sum(opitem::saleprice)}, {"lnGamountm", kinds.sum(profit)}};
    return {.rows = std::move(kinds), .variables = std::move(variables)};
}

ReportKind kindProfitReport() {
    return {
        .caption = "客戶類別銷貨毛利",
        .criteria = rows({
            {range(outp::tradedate, "銷貨期間 從")},
            {blankForAll(masterdata::customerCategory("客戶類別"))},
            {masterdata::customerRange(opitem::ctmno)},
            {masterdata::goodsRange(opitem::goodno)},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
            {goodsList(opitem::goodno)},
            {customerList(opitem::ctmno)},
        }),
        .layout = "rpckpro",
        .run = kindProfit,
        .standsAlone = true,
    };
}

} // namespace

void registerKindProfit(FormRegistry& forms) {
    forms.add("pckpro", kindProfitReport);
}

} // namespace qnvex::reports
