/*
 * Derives what a slip still owes and moves the customer's credit in use. The balance rule exists
 * for a row in memory and for a set update in the store, and the two must be changed together.
 */
#include "trade/settlement/settlement.h"

#include "core/settings/operation.h"
#include "platform/store/writes_together.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"

namespace qnvex::trade {

Decimal unpaidOf(const Row& slip) {
    return slip[outp::tamount] - slip[outp::moneypay] - slip[outp::discount];
}

void restateBalance(Row& slip) {
    // Only an exact match settles: 1000 plus 50 tax against 1000 paid and 50 discount gives "Y",
    // and 1100 paid without a discount gives "N". The unpaid figure starts from `tamount` instead.
    const bool settled = slip[outp::amount] + slip[outp::tax] == slip[outp::moneypay] + slip[outp::discount];
    slip.set(outp::unpay, unpaidOf(slip)).set(outp::clsmark, settled ? "Y" : "N");
}

std::vector<Selected> restatedBalances(const TableDef& slips) {
    const auto own = [&](const Column<Decimal>& column) { return in(slips.name, column); };
    const Term settled = own(outp::moneypay) + own(outp::discount);
    return {{*slips.column(outp::unpay.name), own(outp::tamount) - settled},
            {*slips.column(outp::clsmark.name), sql::choose(own(outp::amount) + own(outp::tax) == settled, "Y", "N")}};
}

void useCredit(Store& store, const QString& customer, const Decimal& amount) {
    store.requireTransaction("信用額度");
    // Rounded first, or adding and taking back the same amount could leave a dollar behind. Nothing waits for what
    // the write answers.
    const WritesTogether together(store);
    // Without decimals 100.4 moves 100 both ways. A negative amount lowers the credit in use.
    store.update(ctm::table, {{ctm::usecredit, ctm::usecredit + amount.rounded(ctm::usecredit.decimals)}},
                 ctm::ctmno == customer);
}

Decimal creditTakenBy(const Session& session, const Row& slip) {
    return (slip[outp::tamount] * rateOf(slip)).rounded(session.decimals().amount);
}

} // namespace qnvex::trade
