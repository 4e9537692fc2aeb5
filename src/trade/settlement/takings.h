#pragma once

// What a sale took at the counter, in cash and by card. A slip keeps it in its means of payment: `cashpay` the cash
// handed over, `retcash` the change given back and `crdpay` what a card paid. The till writes them at its checkout, a
// clerk types them on the slip, and every reading of what a day took goes by them alone.

#include "platform/store/row.h"
#include "platform/store/term.h"

namespace qnvex::trade {

struct Takings {
    Decimal cash;
    Decimal card;
};

/// A sale of the slip's total, paid at the till with `handed`: by the card whose digits the slip notes, else in
/// cash. What was handed beyond the total is the change, which goes back in cash.
void payAtTill(Row& slip, const Decimal& handed);

/// What a slip took: the cash less the change, and the card.
Takings takingsOf(const Row& slip);

/// The same of each slip that a query reads, to be summed over a day.
Term cashTaken();
Term cardTaken();

} // namespace qnvex::trade
