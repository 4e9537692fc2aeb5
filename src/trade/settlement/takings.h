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

/// What is handed over for a bill at the counter: cash, and what a card is charged.
struct Tendered {
    Decimal cash;
    Decimal card;
};
/// What goes back from the drawer when `tendered` pays toward `owed`: what it exceeds that by. A card is charged no
/// more than is owed, so the change is of the cash alone.
Decimal changeFor(const Decimal& owed, const Tendered& tendered);
/// Refuses a card charged more than `owed`.
void refuseOvercharge(const Decimal& owed, const Tendered& tendered);
/// A payment at the counter toward what is still owed of the slip, as a table's bill is paid in one go or in parts:
/// its cash, its card and its change are added to the slip's, and what it pays to what was paid of it. Refuses a card
/// charged more than is owed.
void payAtCounter(Row& slip, const Tendered& tendered);

/// What a slip took: the cash less the change, the card, and each other means as the slip keeps it.
Takings takingsOf(const Row& slip);

} // namespace qnvex::trade
