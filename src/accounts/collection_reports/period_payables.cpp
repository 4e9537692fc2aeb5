// The receiving slips of a range of accounts months and suppliers by whether they have been paid.

#include "accounts/collection_reports/reports.h"
#include "accounts/refusals.h"
#include "accounts/shared/period_criteria.h"
#include "core/settings/system.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/inp.h"
#include "schema/tables/sup.h"

namespace qnvex::accounts {
namespace {

/// 1 in the slip's own currency, 2 in the home currency; the layout converts.
constexpr auto currency = integerColumn("lncur");

Report payablesOf(Session& session, const Criteria& criteria) {
    // A slip whose supplier is gone is listed all the same, without a name.
    const Query query = from(inp::table)
                            .leftJoin(sup::table, sup::supno == inp::supno)
                            .alsoSelect({sup::supname})
                            .where(criteria.between(inp::supno) && criteria.between(inp::monthsec) &&
                                   inSettledState(criteria, trade::payables()) && criteria.listed(inp::supno))
                            .orderBy({inp::tradedate});
    WorkTable slips = session.store.fetch(criteria.narrowed(query, {}));
    std::map<QString, Value> variables = decimalsOf(session);
    // The amounts in the amount decimals, whatever decimals the totals follow.
    variables["cAmodec"] = session.settings[setting::amountDecimals];
    variables.insert({{"cPtype", settledStateCaption(criteria)},
                      {"lnCur", criteria[currency]},
                      {"cBmonth", criteria[inp::monthsec]},
                      {"cEmonth", criteria.end(inp::monthsec)}});
    return {.rows = std::move(slips), .variables = std::move(variables)};
}

} // namespace

ReportKind periodPayables() {
    return {
        .caption = "期間應付帳款明細表",
        .criteria = rows({
            {monthRange(inp::monthsec, "對帳月份 從")},
            {range(inp::supno, "廠商代號 從", refer::supplier)},
            {settledStateBox()},
            {options(currency, "幣別", {"原幣", "台幣"}).initially(1)},
            {masterdata::supplierList(inp::supno)},
        }),
        .layout = "rppaycash",
        .run = payablesOf,
        .whenEmpty = {BoxKind::stop, refusals::noDataToList},
    };
}

} // namespace qnvex::accounts
