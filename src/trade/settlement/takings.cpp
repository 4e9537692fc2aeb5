#include "trade/settlement/takings.h"

#include "schema/tables/outp.h"

namespace qnvex::trade {

void payAtTill(Row& slip, const Decimal& handed) {
    const Decimal change = std::max(handed - slip[outp::tamount], Decimal());
    const bool byCard = !slip[outp::crdno].trimmed().isEmpty();
    slip.set(outp::crdpay, byCard ? handed : Decimal())
        .set(outp::cashpay, byCard ? Decimal() : handed)
        .set(outp::retcash, change);
}

Takings takingsOf(const Row& slip) {
    return {.cash = slip[outp::cashpay] - slip[outp::retcash], .card = slip[outp::crdpay]};
}

Term cashTaken() {
    return outp::cashpay - outp::retcash;
}

Term cardTaken() {
    return outp::crdpay;
}

} // namespace qnvex::trade
