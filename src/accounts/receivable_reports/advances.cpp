// The advances received from customers over a period of receipt dates, in cash, by cheque and in all, in the home
// currency.

#include "accounts/receivable_reports/period_criteria.h"
#include "accounts/receivable_reports/period_reports.h"
#include "core/settings/system.h"
#include "framework/forms.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/ctm.h"
#include "schema/tables/preout.h"
#include "trade/amounts/totals.h"

namespace qnvex::accounts {
namespace {

constexpr auto homeCash = numberColumn("totcash", 14, 4);
constexpr auto homeCheques = numberColumn("totchk", 14, 4);
constexpr auto homeTotal = numberColumn("totamo", 14, 4);
constexpr auto writtenDate = textColumn("datetext", 10);

Report periodAdvances(Session& session, const Criteria& criteria) {
    const Query query = from(preout::table)
                            .leftJoin(ctm::table, ctm::ctmno == preout::ctmno)
                            .alsoSelect({ctm::ctmname})
                            .where(criteria.between(preout::ctmno) && criteria.between(preout::datadate) &&
                                   criteria.listed(preout::ctmno));
    static const std::vector<ColumnDef> needs{preout::ctmno,  preout::datadate, preout::cashpay,
                                              preout::chkpay, preout::preamt,   preout::exrate};
    WorkTable advances =
        session.store.fetch(criteria.narrowed(query, needs)).widened({homeCash, homeCheques, homeTotal, writtenDate});
    // Of the system's amount decimals, whatever the decimals of totals are. A rate left at 0 counts as 1, as
    // everywhere else: an advance is money received in any currency.
    const int places = session.settings[setting::amountDecimals];
    for (Row& advance : advances) {
        const Decimal rate = trade::rateOf(advance);
        advance.set(homeCash, (advance[preout::cashpay] * rate).rounded(places))
            .set(homeCheques, (advance[preout::chkpay] * rate).rounded(places))
            .set(homeTotal, (advance[preout::preamt] * rate).rounded(places));
    }
    // By the date as it is written, as the list has always been advances, then by customer.
    for (Row& advance : advances)
        advance.set(writtenDate, session.format(advance[preout::datadate]));
    advances.sort({writtenDate, preout::ctmno});

    std::map<QString, Value> variables = decimalsOf(session);
    variables["cAmodec"] = places;
    variables.insert({{"lcBctmno", criteria[preout::ctmno]},
                      {"lcEctmno", criteria.end(preout::ctmno)},
                      {"lcBdayno", criteria[preout::datadate]},
                      {"lcEdayno", criteria.end(preout::datadate)},
                      {"nTotcash", advances.sum(homeCash)},
                      {"nTotchk", advances.sum(homeCheques)},
                      {"nTotamo", advances.sum(homeTotal)}});
    return {.rows = std::move(advances), .variables = std::move(variables)};
}

ReportKind periodAdvancesReport() {
    return {
        .caption = "期間預收明細表",
        .criteria = rows({
            {customerRange(preout::ctmno)},
            {range(preout::datadate, "收款期間 從")},
            {masterdata::customerList(preout::ctmno)},
        }),
        .layout = "rpdpreout",
        .run = periodAdvances,
    };
}

} // namespace

void registerAdvances(FormRegistry& forms) {
    forms.add("pdpreout", periodAdvancesReport);
}

} // namespace qnvex::accounts
