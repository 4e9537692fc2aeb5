/*
 * Turns a payment against one sales slip into a one-line write-off and stores it through save().
 * collect() checks the slip before saving, then hooks into the document kind's completing step to
 * check it again within the save's transaction. checkCollectable() holds the conditions that can
 * be tested before a payment exists, and collect() runs it too.
 */
#include "trade/saving/quick_receipt.h"

#include "core/session/refusal.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/outp.h"
#include "trade/document/refusals.h"
#include "trade/saving/save.h"
#include "trade/settlement/settlement.h"
#include "trade/settlement/write_off.h"

namespace qnvex::trade {
namespace {

Query slipNumbered(const QString& number) {
    return from(outp::table).where(outp::tradeno == number);
}

// A slip that is missing and one with nothing left to pay get the same refusal.
Row unpaidSlip(Store& store, const QString& number) {
    const auto slip = store.first(slipNumbered(number));
    if (!slip || unpaidOf(*slip) <= 0)
        throw Refusal(refusals::receivableSettled);
    return *slip;
}

} // namespace

void checkCollectable(Session& session, const Row& slip) {
    // collect() puts no number on the receipt, so the numbering has to supply it.
    if (Numbering(session, receivables().writeOffNumbering).mode() != NumberMode::continuous)
        throw Refusal("此功能收款單單號需選擇自動流水號");
    if (!session.rightsAt(receivables().writeOffForm).allowsAdding())
        throw notPermitted();
    unpaidSlip(session.store, slip[outp::tradeno]);
}

Row collect(Session& session, const QString& slipNumber, const Row& payment,
            const std::function<void(Row& slip)>& annotate) {
    const Row slip = unpaidSlip(session.store, slipNumber);
    checkCollectable(session, slip);
    // A quick receipt never pays past what the slip owes: refused before the receipt's question, and again inside.
    const auto refuseOverpaid = [&](const Row& owing) {
        if (const Decimal unpaid = unpaidOf(owing); payment[cashin::totpay] > unpaid)
            throw Refusal(QString("收款金額大於未收金額 %1,請重新結帳").arg(unpaid.toString()));
    };
    refuseOverpaid(slip);

    Document receipt{Row(cashin::table).copyFrom(payment)};
    receipt.header.copyFrom(slip, {outp::ctmno, outp::curtype, outp::exrate, outp::monthsec});
    receipt.header.set(cashin::datadate, session.today());
    receipt.lines = {Row(cashtra::table)
                         .set(cashtra::tradeno, slipNumber)
                         .set(cashtra::tpay, payment[cashin::totpay])
                         .set(cashtra::tdis, payment[cashin::dispay])};

    DocumentKind kind = writeOffKind(receivables());
    // Otherwise the save could drop the receipt's only line as blank by the kind's own rule.
    kind.lines.keeps = [](const Row&) { return true; };
    // The kind's own completing step is captured before it is replaced, and still runs first. The
    // references stay valid because save() finishes within this call.
    kind.complete = [&, completeWriteOff = kind.complete](Session&, Document& draft, const Document* stored) {
        completeWriteOff(session, draft, stored);
        // Read afresh, since another workstation may have collected on the slip after the first
        // check.
        const Row current = unpaidSlip(session.store, slipNumber);
        refuseOverpaid(current);
        // The note goes on a copy, so that the update has both the row as read and the row as
        // changed.
        if (Row noted = current; annotate) {
            annotate(noted);
            session.store.update(outp::table, current, noted);
        }
    };
    save(session, kind, receipt);
    // Read again, because the save may have changed the slip; the first reading serves if it is no
    // longer found.
    return session.store.first(slipNumbered(slipNumber)).value_or(slip);
}

} // namespace qnvex::trade
