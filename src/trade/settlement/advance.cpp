/*
 * Builds the document kind for advances, payments that carry a cash part and a cheque part, for
 * whichever ledger it is handed. The callbacks given to the document machinery total the two
 * parts, keep the cheque's row in step with the advance, and post the total to the partner, the
 * currency balance and the order named. Posting runs in either direction through the same code, so
 * undoing an advance is the same step with the sign turned. The cheque row is shared state: other
 * advances may name it and the cheque's own forms change it, so it is looked up afresh before each
 * write.
 */
#include "trade/settlement/advance.h"

#include "core/session/refusal.h"
#include "core/settings/operation.h"
#include "schema/tables/checkin.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctm.h"
#include "schema/tables/preout.h"
#include "schema/tables/salc.h"
#include "trade/document/document.h"

namespace qnvex::trade {
namespace {

/// What a cheque table keeps in place of a write-off's number for a cheque that came with an advance.
const QString advanceMark = "0000";

// The mark is part of the key: a cheque row with the same number that belongs to a write-off holds
// that write-off's number instead, and is neither changed nor removed from here.
Condition advanceChequeNumbered(const Ledger& ledger, const QString& number) {
    return ledger.of(ledger.cheques, checkin::checkno) == number &&
           ledger.of(ledger.cheques, checkin::cashino) == advanceMark;
}

/// Two advances that name one cheque share its row.
bool namedByAnother(Store& store, const Ledger& ledger, const QString& number, RowId advance) {
    // The advance's own row is left out by its id, so the answer is the same whether or not that
    // row still holds the number.
    return store.any(
        from(ledger.advances)
            .where(ledger.of(ledger.advances, preout::checkno) == number && rowId(ledger.advances) != advance));
}

/// The state of a cheque that the bank has paid.
constexpr int cashed = 2;

/// A cashed cheque is neither rewritten nor removed by its advance, whose holds refuse an edit that would change it.
bool isCashed(const Row& cheque) {
    return cheque[checkin::outchk] == cashed;
}

// Removes the cheque's row once no other advance names it. If advances 5 and 6 both name one
// cheque, releasing it from 5 leaves the row, and releasing it from 6 afterwards removes it,
// unless it is cashed.
void releaseCheque(Store& store, const Ledger& ledger, const Row& advance) {
    const QString number = advance[preout::checkno];
    if (!number.isEmpty() && !namedByAnother(store, ledger, number, advance.id()))
        store.remove(ledger.cheques,
                     advanceChequeNumbered(ledger, number) && ledger.of(ledger.cheques, checkin::outchk) != cashed);
}

/// The row keeps whatever the cheque's own forms have written into it since: its state above all.
void writeCheque(Store& store, const Ledger& ledger, const Row& advance) {
    const QString number = advance[preout::checkno];
    if (number.isEmpty())
        return;
    const auto before = store.first(from(ledger.cheques).where(advanceChequeNumbered(ledger, number)));
    if (before && isCashed(*before))
        return;
    // The state 1 and the date are given only to a new row; an existing one starts from its stored
    // values, so saving the advance again does not reset them.
    Row cheque = before.value_or(Row(ledger.cheques)
                                     .set(ledger.of(ledger.cheques, checkin::checkno), number)
                                     .set(ledger.of(ledger.cheques, checkin::cashino), advanceMark)
                                     .set(ledger.of(ledger.cheques, checkin::outchk), 1)
                                     .set(ledger.of(ledger.cheques, checkin::datadate), advance[preout::datadate]));
    cheque.copyFrom(advance, ledger.advanceCheque);
    cheque.setValue(ledger.partner.name, ledger.partnerOf(advance));
    if (before)
        store.update(ledger.cheques, *before, cheque);
    else
        store.insert(ledger.cheques, cheque);
}

// A negative amount takes a payment back. With `tamount` 1000 and 300 paid, an amount of 700
// leaves `unpay` 0 and marks the order "Y"; -700 then brings `unpay` back to 700 and the mark to
// "N". An empty number, or one that no order has, changes nothing.
void payOrder(Store& store, const Ledger& ledger, const QString& number, const Decimal& amount) {
    if (number.isEmpty())
        return;
    const auto before = store.first(from(ledger.orders).where(ledger.of(ledger.orders, ledger.order) == number));
    if (!before)
        return;
    Row order = *before;
    order.add(salc::moneypay, amount);
    // Reads `moneypay` after the addition above, and the mark below reads this result, so the
    // three steps must keep their order. Only exactly zero gives "Y": an overpaid order, with
    // `unpay` below zero, gets "N".
    order.set(salc::unpay, order[salc::tamount] - order[salc::moneypay]);
    order.set(salc::clspremark, order[salc::unpay].isZero() ? "Y" : "N");
    store.update(ledger.orders, *before, order);
}

// Relies on `preamt` being set already, which the kind's `totals` does.
void post(Session& session, const Ledger& ledger, const Document& advance, Direction direction) {
    Store& store = session.store;
    const Row& header = advance.header;
    const Decimal total = header[preout::preamt];
    moveAdvances(store, ledger, ledger.partnerOf(header), direction * inHomeCurrency(session, ledger, header, total));
    // This balance is kept per currency, so it moves by the total as entered, unlike the home
    // currency amount above.
    moveAdvanceBalance(store, ledger, ledger.partnerOf(header), header[preout::curtype], direction * total,
                       direction == Direction::apply);
    // The product is rounded before the direction is applied, so undoing takes off exactly what
    // applying the same header added.
    payOrder(store, ledger, header.value(ledger.order.name).toText(), direction * (total * rateOf(header)).rounded(4));
}

} // namespace

// The callbacks and `table` refer to the ledger without copying it, so it must outlive the
// returned kind.
DocumentKind advanceKind(const Ledger& ledger) {
    return {
        .caption = ledger.advanceCaption,
        .documentName = ledger.advanceName,
        .table = &ledger.advances,
        .number = ledger.of(ledger.advances, preout::cashino),
        .date = ledger.of(ledger.advances, preout::datadate),
        .partner = Partner{ledger.of(ledger.advances, ledger.partner), ledger.partnerCaption},
        .savesEmpty = true,
        .numbering = ledger.advanceNumbering,
        .lines = {},
        .decimals = ledger.decimals,
        .prepare = [](Session& session, Document& advance) { giveHomeCurrency(session, advance.header); },
        .totals =
            [](Session&, Document& advance, int) {
                advance.header.set(preout::preamt, advance.header[preout::cashpay] + advance.header[preout::chkpay]);
            },
        .checks =
            [&ledger](Session&, const Document& advance, const Document*) {
                // Only a new advance is refused for an empty date; a stored one can still be saved
                // without it.
                if (advance.isNew() && advance.header[preout::datadate].isEmpty())
                    throw Refusal(ledger.advanceDateMissing, BoxKind::stop);
            },
        .complete =
            [&ledger](Session& session, Document& advance, const Document* stored) {
                // With the number unchanged the row is not released, so `writeCheque` updates it
                // in place and its state survives.
                if (stored && stored->header[preout::checkno] != advance.header[preout::checkno])
                    releaseCheque(session.store, ledger, stored->header);
                writeCheque(session.store, ledger, advance.header);
            },
        .effects = [&ledger](Session& session, Document& advance,
                             Direction direction) { post(session, ledger, advance, direction); },
        .erased = [&ledger](Session& session,
                            const Document& stored) { releaseCheque(session.store, ledger, stored.header); },
    };
}

// Matches a cheque of either origin, without regard to the mark; `isAdvanceCheque` tells them
// apart. Trimming serves only the test for blank input, and the search uses the number as given.
std::optional<Row> chequeNumbered(Session& session, const Ledger& ledger, const QString& number) {
    if (number.trimmed().isEmpty())
        return {};
    return session.store.first(from(ledger.cheques).where(ledger.of(ledger.cheques, checkin::checkno) == number));
}

bool isAdvanceCheque(const Row& cheque) {
    return cheque[checkin::cashino] == advanceMark;
}

} // namespace qnvex::trade
