#include "trade/settlement/takings.h"

#include "schema/tables/outp.h"

namespace qnvex::trade {

bool paidByCard(const Row& slip) {
    return !slip[outp::crdno].trimmed().isEmpty();
}

Decimal changeOf(const Row& slip, const Decimal& handed) {
    return paidByCard(slip) ? Decimal() : std::max(handed - slip[outp::tamount], Decimal());
}

void payAtTill(Row& slip, const Decimal& handed) {
    const bool byCard = paidByCard(slip);
    slip.set(outp::crdpay, byCard ? slip[outp::tamount] : Decimal())
        .set(outp::cashpay, byCard ? Decimal() : handed)
        .set(outp::retcash, changeOf(slip, handed));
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
