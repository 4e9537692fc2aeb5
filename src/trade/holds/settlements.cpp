// Money owed and what settles it: the write-offs that settle slips and offset returns, the advances that write-offs
// spend and the orders that advances pay, and the cheques that pay write-offs and advances, once the bank has paid
// them.

#include "trade/holds/families.h"

#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/checkin.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/preout.h"
#include "trade/document/refusals.h"
#include "trade/settlement/ledger.h"

#include <set>

namespace qnvex::trade::holds {
namespace {

/// The cheque state of one that the bank has paid: what it moved cannot be taken back by deleting its write-off.
constexpr int cashed = 2;

/// What was paid was paid in the document's currency, at its rate.
QString currencyMisfit(const Row& draft, const Row& stored) {
    if (draft[outp::curtype].trimmed() != stored[outp::curtype].trimmed())
        return "幣別不可變更";
    if (draft[outp::exrate] != stored[outp::exrate])
        return "匯率不可變更";
    return {};
}

/// A settled slip keeps its partner, its currency and rate, and its total may not fall below what the write-offs paid
/// of it.
QString settledSlipMisfit(const Ledger& ledger, const Row& draft, const Row& stored) {
    if (ledger.partnerOf(draft).trimmed() != ledger.partnerOf(stored).trimmed())
        return QString(refusals::unchangeable).arg(ledger.partnerCaption);
    if (const QString why = currencyMisfit(draft, stored); !why.isEmpty())
        return why;
    if (draft[outp::tamount] < stored[outp::moneypay] + stored[outp::discount])
        return "總計不可小於已沖帳金額";
    return {};
}

/// A return is offset in full, so an offset one keeps its partner, its currency and rate, and its total.
QString offsetReturnMisfit(const Ledger& ledger, const Row& draft, const Row& stored) {
    if (ledger.partnerOf(draft).trimmed() != ledger.partnerOf(stored).trimmed())
        return QString(refusals::unchangeable).arg(ledger.partnerCaption);
    if (const QString why = currencyMisfit(draft, stored); !why.isEmpty())
        return why;
    if (draft[outback::tamount] != stored[outback::tamount])
        return "總計不可變更";
    return {};
}

/// What is left of the partner's advances in the advance's currency.
Decimal advanceBalance(Store& store, const Ledger& ledger, const Row& advance) {
    const auto balance = store.first(
        from(ledger.balances)
            .where(ledger.of(ledger.balances, ledger.partner) == ledger.partnerOf(advance) &&
                   ledger.of(ledger.balances, cprepay::curtype) == advance.value(preout::curtype.name).toText()));
    return balance ? (*balance)[cprepay::prepay] : Decimal();
}

/// Write-offs spend a partner's advances in a currency, not one advance: an advance is held as far as the balance
/// would not cover what they spent without it.
QString overspentAdvanceMisfit(Store& store, const Ledger& ledger, const QString& caption, const Row& draft,
                               const Row& stored) {
    const Decimal before = advanceBalance(store, ledger, stored);
    Decimal after = before - stored[preout::preamt];
    if (ledger.partnerOf(draft).trimmed() == ledger.partnerOf(stored).trimmed() &&
        draft[preout::curtype] == stored[preout::curtype])
        after += draft[preout::preamt];
    return after < 0 && after < before ? caption + "餘額不足" : QString();
}

/// A cashed cheque stays in its write-off as it was paid: the draft keeps a line of its number, amount and partner for
/// each such cheque cashed, the same cheque typed twice included.
QString cashedChequeMisfit(Store& store, const Ledger& ledger, const Row& cheque, const Document& draft) {
    const auto alike = [&](const Row& line) {
        return line[checkin::checkno] == cheque[checkin::checkno] && line[checkin::amount] == cheque[checkin::amount] &&
               ledger.partnerOf(line).trimmed() == ledger.partnerOf(cheque).trimmed();
    };
    const auto own = [&ledger](auto column) { return ledger.of(ledger.cheques, column); };
    const qint64 cashedAlike =
        store.count(from(ledger.cheques)
                        .where(own(checkin::cashino) == cheque[checkin::cashino] &&
                               own(checkin::checkno) == cheque[checkin::checkno] &&
                               own(checkin::amount) == cheque[checkin::amount] && own(checkin::outchk) == cashed));
    // A line that keeps the id of a stored cheque not cashed takes that cheque's state, and keeps no cashed one.
    std::set<RowId> uncashed;
    for (const Row& row :
         store.fetch(from(ledger.cheques)
                         .where(own(checkin::cashino) == cheque[checkin::cashino] && own(checkin::outchk) != cashed)))
        uncashed.insert(row.id());
    const auto keepsCashed = [&](const Row& line) { return alike(line) && !uncashed.contains(line.id()); };
    return std::ranges::count_if(draft.cheques, keepsCashed) < cashedAlike ? refusals::notToDeleteOrChange : QString();
}

/// What a cheque table keeps in place of a write-off's number for a cheque that came with an advance.
const QString advanceMark = "0000";

/// A cheque that the bank has paid keeps, in the register, the number, amount and partner that its document paid by.
QString cashedChequeEdited(const Ledger& ledger, const Document& draft, const Document& stored) {
    const auto cheque = [&ledger](auto column) { return ledger.of(ledger.cheques, column); };
    const Row &edited = draft.header, &was = stored.header;
    if (was[cheque(checkin::outchk)] != cashed)
        return {};
    const bool same = edited[cheque(checkin::checkno)] == was[cheque(checkin::checkno)] &&
                      edited[cheque(checkin::amount)] == was[cheque(checkin::amount)] &&
                      edited[cheque(checkin::cashino)] == was[cheque(checkin::cashino)] &&
                      ledger.partnerOf(edited).trimmed() == ledger.partnerOf(was).trimmed();
    return same ? QString() : "已兌現,支票號碼、票面金額及對象不可變更";
}

} // namespace

/// `says` is the refusal of the side's slips and returns.
void addSettlement(std::vector<Hold>& holds, const Ledger& ledger, const QString& says) {
    holds.push_back({.held = &ledger.slips,
                     .heldNumber = ledger.of(ledger.slips, outp::tradeno),
                     .heldCaption = ledger.slipName,
                     .holder = &ledger.slipLines,
                     .names = ledger.of(ledger.slipLines, cashtra::tradeno),
                     .holderNumber = ledger.of(ledger.slipLines, cashtra::cashino),
                     .holderCaption = ledger.writeOffName,
                     .how = "沖帳",
                     .says = says,
                     .misfit = [&ledger](Store&, const Row&, const Document& draft, const Document& stored) {
                         return settledSlipMisfit(ledger, draft.header, stored.header);
                     }});
    holds.push_back({.held = &ledger.returns,
                     .heldNumber = ledger.of(ledger.returns, outback::tradeno),
                     .heldCaption = "退貨單",
                     .holder = &ledger.returnLines,
                     .names = ledger.of(ledger.returnLines, cashtrb::tradeno),
                     .holderNumber = ledger.of(ledger.returnLines, cashtrb::cashino),
                     .holderCaption = ledger.writeOffName,
                     .how = "沖帳",
                     .says = says,
                     .misfit = [&ledger](Store&, const Row&, const Document& draft, const Document& stored) {
                         return offsetReturnMisfit(ledger, draft.header, stored.header);
                     }});
}

/// `orderLines` names the order on its lines, where it came without a header.
void addAdvances(std::vector<Hold>& holds, const Ledger& ledger, const QString& order, const QString& paid,
                 Column<QString> orderLines) {
    const QString& advance = ledger.advanceName;
    const QString& writeOff = ledger.writeOffName;
    const auto writeOffs = [&ledger](auto column) { return ledger.of(ledger.writeOffs, column); };
    holds.push_back({.held = &ledger.advances,
                     .heldNumber = ledger.of(ledger.advances, preout::cashino),
                     .heldCaption = advance,
                     .holder = &ledger.writeOffs,
                     .names = writeOffs(cashin::cashino),
                     .holderNumber = writeOffs(cashin::cashino),
                     .holderCaption = writeOff,
                     .how = "沖帳",
                     .holdersOf =
                         [&ledger, writeOffs](const Row& stored) {
                             return writeOffs(ledger.partner) == ledger.partnerOf(stored) &&
                                    writeOffs(cashin::curtype) == stored.value(preout::curtype.name).toText() &&
                                    writeOffs(cashin::prepay) != 0;
                         },
                     .misfit =
                         [&ledger, advance](Store& store, const Row&, const Document& draft, const Document& stored) {
                             return overspentAdvanceMisfit(store, ledger, advance, draft.header, stored.header);
                         },
                     .spares =
                         [&ledger](Store& store, const Row& stored) {
                             return advanceBalance(store, ledger, stored) - stored[preout::preamt] >= 0;
                         },
                     .namesStoredOnly = false});
    // What an advance paid of an order is counted on the order, which stays the partner's.
    holds.push_back({.held = &ledger.orders,
                     .heldNumber = ledger.of(ledger.orders, ledger.order),
                     .heldCaption = order,
                     .holder = &ledger.advances,
                     .names = ledger.of(ledger.advances, ledger.order),
                     .holderNumber = ledger.of(ledger.advances, preout::cashino),
                     .holderCaption = advance,
                     .how = paid,
                     .misfit =
                         [&ledger](Store&, const Row&, const Document& draft, const Document& stored) {
                             return partnerMisfit(ledger.partner, ledger.partnerCaption, draft.header, stored.header);
                         },
                     .alsoOnFile = {orderLines},
                     .fits = Fit{.header = {{ledger.partner.name, ledger.partner.name}}}});
}

void addCheques(std::vector<Hold>& holds, const Ledger& ledger) {
    const QString& writeOff = ledger.writeOffName;
    const auto cheques = [&ledger](auto column) { return ledger.of(ledger.cheques, column); };
    const Column<QString> writeOffNumber = ledger.of(ledger.writeOffs, cashin::cashino);
    // The register's delete would take the cheque out of what the write-off paid.
    holds.push_back(
        {.held = &ledger.cheques,
         .heldNumber = cheques(checkin::checkno),
         .heldCaption = "支票",
         .holder = &ledger.writeOffs,
         .names = writeOffNumber,
         .holderNumber = writeOffNumber,
         .holderCaption = writeOff,
         .holdersOf = [writeOffNumber](const Row& cheque) { return writeOffNumber == cheque[checkin::cashino]; },
         .says = "此%1屬於%2 %3",
         // Nor may it change, once cashed, out of what the write-off paid.
         .misfit = [&ledger](Store&, const Row&, const Document& draft,
                             const Document& stored) { return cashedChequeEdited(ledger, draft, stored); },
         .namesStoredOnly = false});
    // The write-off's own cheque, once cashed.
    holds.push_back({.held = &ledger.writeOffs,
                     .heldNumber = writeOffNumber,
                     .heldCaption = writeOff,
                     .holder = &ledger.cheques,
                     .names = cheques(checkin::cashino),
                     .holderNumber = cheques(checkin::checkno),
                     .holderCaption = "支票",
                     .how = "已兌現",
                     .only = cheques(checkin::outchk) == cashed,
                     .says = "此%1的%2 %3 %4",
                     .misfit = [&ledger](Store& store, const Row& cheque, const Document& draft,
                                         const Document&) { return cashedChequeMisfit(store, ledger, cheque, draft); },
                     .namesStoredOnly = false});
}

/// An advance's cheque is a row of the register marked as an advance's, of the number that the advance names. The
/// register does not delete it, nor change it once cashed; once cashed, the advance keeps it as it was paid.
void addAdvanceCheques(std::vector<Hold>& holds, const Ledger& ledger) {
    const QString& advance = ledger.advanceName;
    const auto cheques = [&ledger](auto column) { return ledger.of(ledger.cheques, column); };
    const Column<QString> advanceNumber = ledger.of(ledger.advances, preout::cashino);
    const Column<QString> chequeNamed = ledger.of(ledger.advances, preout::checkno);
    holds.push_back({.held = &ledger.cheques,
                     .heldNumber = cheques(checkin::checkno),
                     .heldCaption = "支票",
                     .holder = &ledger.advances,
                     .names = chequeNamed,
                     .holderNumber = advanceNumber,
                     .holderCaption = advance,
                     .holdersOf =
                         [chequeNamed](const Row& cheque) {
                             return cheque[checkin::cashino] == advanceMark ? chequeNamed == cheque[checkin::checkno]
                                                                            : Condition::never();
                         },
                     .says = "此%1屬於%2 %3",
                     .misfit = [&ledger](Store&, const Row&, const Document& draft,
                                         const Document& stored) { return cashedChequeEdited(ledger, draft, stored); },
                     .namesStoredOnly = false});
    holds.push_back({.held = &ledger.advances,
                     .heldNumber = advanceNumber,
                     .heldCaption = advance,
                     .holder = &ledger.cheques,
                     .names = cheques(checkin::checkno),
                     .holderNumber = cheques(checkin::checkno),
                     .holderCaption = "支票",
                     .how = "已兌現",
                     .only = cheques(checkin::outchk) == cashed && cheques(checkin::cashino) == advanceMark,
                     .holdersOf =
                         [&ledger, cheques](const Row& stored) {
                             const QString number = stored.value(preout::checkno.name).toText();
                             return number.isEmpty() ? Condition::never() : cheques(checkin::checkno) == number;
                         },
                     .says = "此%1的%2 %3 %4",
                     .misfit =
                         [&ledger](Store&, const Row& cheque, const Document& draft, const Document&) {
                             const Row& edited = draft.header;
                             const bool kept = edited[preout::checkno] == cheque[checkin::checkno] &&
                                               edited[preout::amount] == cheque[checkin::amount] &&
                                               ledger.partnerOf(edited).trimmed() == ledger.partnerOf(cheque).trimmed();
                             return kept ? QString() : refusals::notToDeleteOrChange;
                         },
                     .namesStoredOnly = false});
}

} // namespace qnvex::trade::holds
