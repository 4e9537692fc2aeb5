#include "accounts/cheque_reports/cheque_criteria.h"

#include "core/session/session.h"
#include "core/settings/system.h"
#include "schema/tables/checkin.h"
#include "schema/tables/checkout.h"
#include "schema/tables/ctm.h"
#include "schema/tables/sup.h"

namespace qnvex::accounts {

const ChequeRegister& chequesReceived() {
    static const ChequeRegister cheques{checkin::table,    checkin::checkno,  checkin::ctmno,     checkin::accno,
                                        checkin::cashdate, checkin::datadate, checkin::pcashdate, checkin::outchk,
                                        ctm::ctmname,      ctm::table,        ctm::ctmno,         "ctm"};
    return cheques;
}

const ChequeRegister& chequesIssued() {
    static const ChequeRegister cheques{checkout::table,    checkout::checkno,  checkout::supno,     checkout::accno,
                                        checkout::cashdate, checkout::datadate, checkout::pcashdate, checkout::outchk,
                                        sup::supname,       sup::table,         sup::supno,          "sup"};
    return cheques;
}

Condition inState(const Criteria& criteria, const Column<int>& outchk) {
    switch (criteria[chequeState]) {
    case outstanding:
        return outchk == 1;
    case cashed:
        return outchk == 2;
    default:
        return {};
    }
}

QString stateText(const Criteria& criteria) {
    static const QString texts[] = {"未兌", "已兌", "全部"};
    return texts[std::clamp(criteria[chequeState], 1, 3) - 1];
}

Column<Date> basisOf(const ChequeRegister& cheques, const Criteria& criteria) {
    switch (criteria[dateBasis]) {
    case byReceipt:
        return cheques.datadate;
    case byExpected:
        return cheques.pcashdate;
    default:
        return cheques.cashdate;
    }
}

void showExpectedAsCashing(const ChequeRegister& cheques, const Criteria& criteria, WorkTable& rows) {
    if (criteria[dateBasis] == byExpected)
        for (Row& cheque : rows)
            cheque.set(cheques.cashdate, cheque[cheques.pcashdate]);
}

Range chequePeriod(const ChequeRegister& cheques) {
    return range(cheques.cashdate, "查詢期間 從");
}

std::map<QString, Value> chequeDecimals(const Session& session) {
    const Decimals decimals = session.decimals();
    return {{"cQtydec", decimals.quantity},
            {"cPridec", decimals.price},
            {"cAmodec", session.settings[setting::amountDecimals]}};
}

} // namespace qnvex::accounts
