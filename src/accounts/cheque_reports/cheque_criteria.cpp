/*
 * Turns the options of a cheque report into a query condition, a date column and layout variables,
 * for whichever register is passed. State and basis shape the query; the expected date is
 * substituted in the rows afterwards.
 */
#include "accounts/cheque_reports/cheque_criteria.h"

#include "core/session/session.h"
#include "core/settings/system.h"

namespace qnvex::accounts {

Condition inState(const Criteria& criteria, const Column<int>& outchk) {
    switch (criteria[chequeState]) {
    case cheques::outstanding:
        return outchk == cheques::outstanding;
    case cheques::cashed:
        return outchk == cheques::cashed;
    default:
        return {};
    }
}

QString stateText(const Criteria& criteria) {
    static const QString texts[] = {"未兌", "已兌", "全部"};
    // Clamped before indexing, so an option of 5 reads texts[2], 全部, instead of running past the
    // array.
    return texts[std::clamp(criteria[chequeState], 1, 3) - 1];
}

Column<Date> basisOf(const cheques::Register& book, const Criteria& criteria) {
    switch (criteria[dateBasis]) {
    case byReceipt:
        return book.datadate;
    case byExpected:
        return book.pcashdate;
    default:
        return book.cashdate;
    }
}

// Changes only the fetched rows, so it must follow a fetch that includes pcashdate and precede any
// sort on cashdate.
void showExpectedAsCashing(const cheques::Register& book, const Criteria& criteria, WorkTable& rows) {
    if (criteria[dateBasis] == byExpected)
        for (Row& cheque : rows)
            cheque.set(book.cashdate, cheque[book.pcashdate]);
}

Range chequePeriod(const cheques::Register& book) {
    return range(book.cashdate, "查詢期間 從");
}

std::map<QString, Value> chequeDecimals(const Session& session) {
    const Decimals decimals = session.decimals();
    return {{"cQtydec", decimals.quantity},
            {"cPridec", decimals.price},
            {"cAmodec", session.settings[setting::amountDecimals]}};
}

} // namespace qnvex::accounts
