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
    const auto held = [&slip](const ColumnDef& column) {
        return slip.shape()->find(column.name) < 0 ? Decimal() : slip.value(column.name).toDecimal();
    };
    return {.cash = held(outp::cashpay) - held(outp::retcash),
            .card = held(outp::crdpay),
            .cheque = held(outp::ckpay),
            .vouchers = held(outp::billpay),
            .other = held(outp::pcardpay) + held(outp::debtamt),
            .advances = held(outp::prepay),
            .points = held(outp::usepoint)};
}

} // namespace qnvex::trade
