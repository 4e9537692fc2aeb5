#pragma once

// What a sale took at the counter, by each means of payment. A slip keeps it in its means of payment: `cashpay` the
// cash handed over, `retcash` the change given back, `crdpay` what a card paid, `ckpay` cheques, `billpay` gift
// vouchers, `pcardpay` and `debtamt` other means, `prepay` the advances it used up and `usepoint` the points spent. The
// till writes them at its checkout, a clerk types them on the slip, and every reading of what a day took goes by them
// alone.

#include "platform/store/row.h"
#include "platform/store/term.h"

namespace qnvex::trade {

struct Takings {
    Decimal cash;
    Decimal card;
    Decimal cheque;
    Decimal vouchers;
    Decimal other;
    Decimal advances;
    Decimal points;
};

/// Whether a sale at the till is paid by the card whose digits the slip notes, rather than in cash.
bool paidByCard(const Row& slip);
/// What goes back from the drawer when `handed` pays the slip's total: what was handed beyond it in cash, and nothing
/// on a card, which is charged the total.
Decimal changeOf(const Row& slip, const Decimal& handed);
/// A sale of the slip's total, paid at the till: a card is charged the total, cash is `handed`, and the change goes
/// back in cash.
void payAtTill(Row& slip, const Decimal& handed);

/// What a slip took: the cash less the change, the card, and each other means as the slip keeps it.
Takings takingsOf(const Row& slip);

} // namespace qnvex::trade
