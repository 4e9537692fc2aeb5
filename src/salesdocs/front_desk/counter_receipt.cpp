/*
 * Makes the counter's receipt follow its sales slip by wrapping three handlers of a DocumentKind
 * and calling the former ones inside. In a save, prepare clears the remembered number, the undo
 * step removes the old receipt and remembers its number, and the other direction writes the new
 * receipt under it. The number passes through a string that the handlers share, so one save has to
 * run to its end before the next begins on that kind.
 */
#include "salesdocs/front_desk/counter_receipt.h"

#include "core/lookup/lookup.h"
#include "core/numbering/numbering.h"
#include "core/session/refusal.h"
#include "salesdocs/refusals.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/outp.h"

namespace qnvex::salesdocs::cashier {
namespace {

using trade::Direction;
using trade::Document;

// Both written and searched for: with another text, receipts already stored would no longer be
// found, replaced or removed.
constexpr char receiptRemark[] = "前台收銀轉帳";

Query receiptsOf(const QString& slip) {
    return from(cashin::table).where(cashin::otradeno == slip && cashin::remark == receiptRemark);
}

/// The receipt's own number: drawn, or on a slip whose numbers are typed, the slip's.
QString receiptNumber(Session& session, const Row& slip) {
    const Numbering numbering(session, Numbered::receipt);
    const QString number = numbering.isCounted() ? numbering.take(slip[outp::tradedate]) : slip[outp::tradeno];
    // A number kept from a removed receipt does not come through here, so a hit belongs to another
    // receipt.
    if (session.store.any(from(cashin::table).where(cashin::cashino == number)))
        throw Refusal(QString("收款單號 %1 已存在檔內,無法存檔").arg(number), BoxKind::stop);
    return number;
}

void writeReceipt(Session& session, const Row& slip, const QString& number) {
    // A slip paid 500 gives 500 in cashpay, totpay and tottpay, and one cashtra line with tpay 500
    // that ties the receipt to the slip.
    const Decimal total = slip[outp::moneypay];
    Row receipt(cashin::table);
    receipt.set(cashin::cashino, number)
        .copyFrom(slip, {outp::ctmno, outp::monthsec, outp::curtype, outp::exrate, outp::salesno})
        .set(cashin::datadate, slip[outp::tradedate])
        .set(cashin::cashpay, total)
        .set(cashin::totpay, total)
        .set(cashin::tottpay, total)
        .set(cashin::remark, receiptRemark)
        .set(cashin::otradeno, slip[outp::tradeno]);
    session.store.insert(cashin::table, receipt);
    session.store.insert(cashtra::table, Row(cashtra::table)
                                             .set(cashtra::cashino, number)
                                             .set(cashtra::tradeno, slip[outp::tradeno])
                                             .set(cashtra::tpay, total));
}

/// Whose number it had, so that a sale saved again keeps its receipt's number.
QString removeReceipt(Session& session, const QString& slip) {
    // Stays empty when the slip had no receipt, which makes effects turn to receiptNumber; of
    // several receipts, the last one's number is kept.
    QString number;
    for (const Row& receipt : session.store.fetch(receiptsOf(slip))) {
        number = receipt[cashin::cashino];
        session.store.remove(cashtra::table, cashtra::cashino == number && cashtra::tradeno == slip);
        session.store.remove(cashin::table, receipt.id());
    }
    return number;
}

/// A slip that some other receipt settles is left to that receipt.
void checkErasable(Session& session, const Document& stored) {
    const QString slip = stored.header[outp::tradeno];
    // Each cashtra line of the slip must belong to a counter receipt; the first that does not
    // stops the delete and is named in the message.
    for (const Row& line : session.store.fetch(rowsWith({{cashtra::tradeno, slip}}).select({cashtra::cashino})))
        if (!session.store.any(receiptsOf(slip).where(cashin::cashino == line[cashtra::cashino])))
            throw Refusal(QString(refusals::settledByReceipt).arg(line[cashtra::cashino], "刪除"));
}

} // namespace

void paidAtCounter(trade::DocumentKind& kind) {
    // Between the undoing of the stored version and the writing of the new one, in one transaction.
    auto replaced = std::make_shared<QString>();
    // The former handler is captured before the assignment replaces it. The clearing matters after
    // a save that failed between undo and rewrite, whose number would otherwise go to the next
    // slip.
    kind.prepare = [replaced, prepare = kind.prepare](Session& session, Document& sale) {
        replaced->clear();
        if (prepare)
            prepare(session, sale);
    };
    kind.effects = [replaced, effects = kind.effects](Session& session, Document& sale, Direction direction) {
        if (effects)
            effects(session, sale, direction);
        const QString slip = sale.header[outp::tradeno];
        if (direction == Direction::undo) {
            *replaced = removeReceipt(session, slip);
            return;
        }
        // The till's sale of nothing keeps its receipt of nothing; a bill not paid yet has none.
        if (sale.header[outp::moneypay] != 0 || sale.header[outp::tamount] == 0)
            writeReceipt(session, sale.header, replaced->isEmpty() ? receiptNumber(session, sale.header) : *replaced);
        replaced->clear();
    };
    kind.eraseChecks = [checks = kind.eraseChecks](Session& session, const Document& stored) {
        checkErasable(session, stored);
        if (checks)
            checks(session, stored);
    };
    kind.ownsItsHolders = true;
}

// Where several receipts match, the first found is given, with the cashtra lines under its number.
std::optional<Document> receiptOf(Store& store, const QString& slip) {
    const auto header = store.first(receiptsOf(slip));
    if (!header)
        return {};
    Document receipt{*header};
    for (const Row& line : store.fetch(rowsWith({{cashtra::cashino, (*header)[cashin::cashino]}})))
        receipt.lines.push_back(line);
    return receipt;
}

} // namespace qnvex::salesdocs::cashier
