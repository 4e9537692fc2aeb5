// The received cheques that fall due on or after a date, each in the class of the days until it falls due.

#include "accounts/cheque_reports/cheque_criteria.h"
#include "accounts/cheque_reports/cheque_reports.h"
#include "accounts/refusals.h"
#include "framework/forms.h"
#include "schema/tables/account.h"
#include "schema/tables/checkin.h"
#include "schema/tables/ctm.h"

namespace qnvex::accounts {
namespace {

/// Which cheques: 1 those cashed, 2 those outstanding, 3 both and those of no state, never the returned ones.
constexpr auto agingKind = integerColumn("ptype");
enum AgingKind { agingCashed = 1, agingOutstanding, agingAll };

constexpr auto daysToDue = integerColumn("days");

/// The classes of the days from the start date to the due date, each up to its limit; the last has none.
struct AgeClass {
    Column<Decimal> amount;
    int lastDay;
};
constexpr AgeClass ageClasses[] = {
    {numberColumn("age30", 14, 4), 30},
    {numberColumn("age60", 14, 4), 60},
    {numberColumn("age90", 14, 4), 90},
    {numberColumn("age120", 14, 4), 120},
    {numberColumn("ageover", 14, 4), std::numeric_limits<int>::max()},
};

Condition ofKind(const Criteria& criteria) {
    switch (criteria[agingKind]) {
    case agingCashed:
        return checkin::outchk == 2;
    case agingOutstanding:
        return checkin::outchk == 1;
    default:
        return checkin::outchk != 3;
    }
}

Report chequeAging(Session& session, const Criteria& criteria) {
    const Date start = criteria[checkin::cashdate];
    const Query query = from(checkin::table)
                            .leftJoin(ctm::table, ctm::ctmno == checkin::ctmno)
                            .leftJoin(account::table, account::accno == checkin::accno)
                            .alsoSelect({ctm::ctmname, account::accname})
                            .where(checkin::cashdate >= start && ofKind(criteria))
                            .orderBy({checkin::cashdate, checkin::checkno});
    std::vector<ColumnDef> widening{daysToDue};
    for (const AgeClass& age : ageClasses)
        widening.push_back(age.amount);
    WorkTable cheques =
        session.store.fetch(criteria.narrowed(query, {checkin::cashdate, checkin::amount})).widened(widening);
    for (Row& cheque : cheques) {
        const int days = start.daysTo(cheque[checkin::cashdate]);
        cheque.set(daysToDue, days);
        for (const AgeClass& age : ageClasses)
            if (days <= age.lastDay) {
                cheque.set(age.amount, cheque[checkin::amount]);
                break;
            }
    }
    std::map<QString, Value> variables = chequeDecimals(session);
    variables.insert({{"dInitdate", start}, {"nPtype", criteria[agingKind]}});
    return {.rows = std::move(cheques), .variables = std::move(variables)};
}

ReportKind chequeAgingReport() {
    return {
        .caption = "應收票齡分析表",
        .criteria = rows({
            {field(checkin::cashdate, "起始日期").initially([](Session& session) { return Value(session.today()); })},
            {options(agingKind, "報表類型", {"已兌", "未兌", "全部"}).initially(agingCashed)},
        }),
        .layout = "rpckage",
        .run = chequeAging,
        .whenEmpty = {BoxKind::information, refusals::nothingInPeriod},
    };
}

} // namespace

void registerChequeAging(FormRegistry& forms) {
    forms.add("pckage", chequeAgingReport);
}

} // namespace qnvex::accounts
