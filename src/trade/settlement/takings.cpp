/*
 * Works out and records how a slip is paid, and reads back what it took. `payAtTill` overwrites
 * the slip's means of payment with a single sale, while `payAtCounter` adds one payment to those
 * before it and also moves `moneypay`. Both get the change from `changeFor`, and `takingsOf` takes
 * that change off the cash again.
 */
#include "trade/settlement/takings.h"

#include "core/session/refusal.h"
#include "schema/tables/outp.h"
#include "trade/settlement/settlement.h"

namespace qnvex::trade {

bool paidByCard(const Row& slip) {
    return !slip[outp::crdno].trimmed().isEmpty();
}

Decimal changeOf(const Row& slip, const Decimal& handed) {
    return paidByCard(slip) ? Decimal() : changeFor(slip[outp::tamount], {.cash = handed});
}

Decimal changeFor(const Decimal& owed, const Tendered& tendered) {
    return std::max(tendered.cash + tendered.card - owed, Decimal());
}

void refuseOvercharge(const Decimal& owed, const Tendered& tendered) {
    // With nothing owed, or less than nothing, the limit is zero, so a payment without a card
    // still passes.
    if (tendered.card > std::max(owed, Decimal()))
        throw Refusal(QString("刷卡金額不可大於未收金額 %1").arg(owed.toString()));
}

void payAtCounter(Row& slip, const Tendered& tendered) {
    const Decimal owed = unpaidOf(slip);
    refuseOvercharge(owed, tendered);
    // The change is taken from what was owed before this payment is added. With 100 owed, 80 in
    // cash and 50 by card, 30 goes back and `moneypay` grows by 100.
    const Decimal change = changeFor(owed, tendered);
    slip.add(outp::cashpay, tendered.cash)
        .add(outp::crdpay, tendered.card)
        .add(outp::retcash, change)
        .add(outp::moneypay, tendered.cash - change + tendered.card);
}

void payAtTill(Row& slip, const Decimal& handed) {
    const bool byCard = paidByCard(slip);
    slip.set(outp::crdpay, byCard ? slip[outp::tamount] : Decimal())
        .set(outp::cashpay, byCard ? Decimal() : handed)
        .set(outp::retcash, changeOf(slip, handed));
}

Takings takingsOf(const Row& slip) {
    // A slip read without one of these columns counts as having taken nothing by that means.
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
