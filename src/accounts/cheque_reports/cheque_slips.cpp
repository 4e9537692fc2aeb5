// The slips on which a supplier signs for the cheques issued to it, and the overprint of the cheques themselves.

#include "accounts/cheque_reports/cheque_criteria.h"
#include "accounts/cheque_reports/cheque_reports.h"
#include "accounts/refusals.h"
#include "framework/forms.h"
#include "schema/tables/account.h"
#include "schema/tables/checkout.h"
#include "schema/tables/sup.h"

namespace qnvex::accounts {
namespace {

constexpr Reference issuedCheque{checkout::checkno, "seekchkout"};

/// 1 a slip per cheque, each an output of its own; 2 two slips to a page; 3 the cheques themselves.
constexpr auto slipKind = integerColumn("ptype");
enum SlipKind { slipEach = 1, slipsTwoUp, overprint };

/// Every field of the cheques, with the supplier's name and the account's name and number at the bank.
Query issuedWithNames(const Condition& which) {
    return from(checkout::table)
        .leftJoin(sup::table, sup::supno == checkout::supno)
        .leftJoin(account::table, account::accno == checkout::accno)
        .alsoSelect({sup::supname, account::accname, account::bkaccno})
        .where(which)
        .orderBy({checkout::checkno});
}

/// Year, month and day as four, two and two digits, whatever the date style; blank for no date.
std::array<QString, 3> dateTexts(Date date) {
    if (date.isEmpty())
        return {};
    const auto digits = [](int number, int width) { return QString::number(number).rightJustified(width, u'0'); };
    return {digits(date.year(), 4), digits(date.month(), 2), digits(date.day(), 2)};
}

/// What the slip of one cheque prints.
std::map<QString, Value> slipVariables(const Row& cheque) {
    const auto [year, month, day] = dateTexts(cheque[checkout::datadate]);
    const auto [dueYear, dueMonth, dueDay] = dateTexts(cheque[checkout::cashdate]);
    return {{"lcCheckno", cheque[checkout::checkno]},
            {"lcSupno", cheque[checkout::supno]},
            {"lcAccno", cheque[checkout::accno]},
            {"ldDatadate", cheque[checkout::datadate]},
            {"lcYear", year},
            {"lcMonth", month},
            {"lcDay", day},
            {"ldCashdate", cheque[checkout::cashdate]},
            {"lcDYear", dueYear},
            {"lcDMonth", dueMonth},
            {"lcDDay", dueDay},
            {"lnAmount", cheque[checkout::amount]},
            {"lcRemark", cheque[checkout::remark]},
            {"lcSupname", cheque.value(sup::supname.name)},
            {"lcAccname", cheque.value(account::accname.name)},
            {"lcBkaccno", cheque.value(account::bkaccno.name)}};
}

Report chequesInRange(Session& session, const Criteria& criteria) {
    // Every state, void cheques too; numbers compare as texts, so 100 to 200 takes 1234567890.
    return {.rows = session.store.fetch(issuedWithNames(criteria.between(checkout::checkno))),
            .variables = chequeDecimals(session)};
}

QString slipLayout(Session&, const Criteria& criteria) {
    switch (criteria[slipKind]) {
    case slipsTwoUp:
        return "rpchksign3";
    case overprint:
        return "rpcheckout";
    default:
        return "rpchksign2";
    }
}

class ChequeSlipsForm : public ReportForm {
public:
    explicit ChequeSlipsForm(FormContext context)
        : ReportForm(std::move(context), {.caption = "票據簽收單列印",
                                          .layout = slipLayout,
                                          .run = chequesInRange,
                                          .whenEmpty = {BoxKind::stop, refusals::noSuchData}}) {
        arrange(rows({
            {range(key(checkout::checkno, "票據號碼 從", issuedCheque).acceptsUnknown())},
            {options(slipKind, "報表類型", {"一般", "2張", "支票套印"}).initially(slipEach)},
        }));
    }

private:
    /// A slip of its own for each cheque, in the order of their numbers: so many print jobs, or previews.
    void output(const Report& report, const OutputRequest& request) override {
        if (get(slipKind) != slipEach)
            return ReportForm::output(report, request);
        for (const Row& cheque : report.rows) {
            Report slip = report;
            slip.rows = WorkTable(report.rows.shape());
            slip.rows.append(cheque);
            slip.variables.merge(slipVariables(cheque));
            ReportForm::output(slip, request);
        }
    }
};

/// The overprint of the cheque that the form was opened with.
Report openedCheque(Session& session, const Criteria& criteria) {
    return {.rows = session.store.fetch(issuedWithNames(checkout::checkno == criteria.key)),
            .variables = chequeDecimals(session)};
}

ReportKind chequePrint() {
    return {.caption = "支票列印",
            .criteria = rows({{openingKey(checkout::checkno, "票據號碼")}}),
            .layout = "rpcheckout",
            .run = openedCheque,
            .whenEmpty = {BoxKind::stop, refusals::noSuchData},
            .paperOnly = true};
}

} // namespace

void registerChequeSlips(FormRegistry& forms) {
    forms.add<ChequeSlipsForm>("pchksign");
    forms.add("pcheckout", chequePrint);
}

} // namespace qnvex::accounts
