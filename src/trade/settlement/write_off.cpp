/*
 * Settles a partner's slips and offsets its returns through a write-off, and works out what is
 * open, paid, spent, cost and taxed around one. `writeOffKind` ties the steps together: the checks
 * run before the save's question and note in `agreed` what overpayment the clerk accepts,
 * `complete` repeats the checks that another workstation could upset, and `post` applies or takes
 * back the effects on credit, advances, slips and returns. The `Ledger` names the tables and
 * captions, so the same steps work on whichever ledger is given. The functions for costs and taxes
 * add into maps keyed by write-off.
 */
#include "trade/settlement/write_off.h"

#include "core/lookup/lookup.h"
#include "core/session/refusal.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "platform/store/cells.h"
#include "platform/values/code_index.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/checkin.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctm.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"
#include "trade/amounts/values_or_terms.h"
#include "trade/document/document.h"
#include "trade/document/refusals.h"
#include "trade/settlement/settlement.h"

#include <ranges>

namespace qnvex::trade {
namespace {

/// A slip's stored figures, or nothing when it is not on file: those named, or all of them.
std::optional<Row> slipNumbered(Store& store, const Ledger& ledger, const QString& number,
                                const std::vector<Name>& figures = {}) {
    Query slip = from(ledger.slips).where(ledger.of(ledger.slips, outp::tradeno) == number);
    if (!figures.empty())
        slip = slip.selectOnly(
            [&](const ColumnDef& column) { return std::ranges::find(figures, column.name) != figures.end(); });
    return store.first(slip);
}

void settleSlip(Store& store, const Ledger& ledger, const Row& line, Date date, Direction direction) {
    // What settling changes, and what the balance is restated from.
    const auto before = slipNumbered(store, ledger, line[cashtra::tradeno],
                                     {outp::moneypay.name, outp::discount.name, outp::amount.name, outp::tax.name,
                                      outp::tamount.name, outp::unpay.name, outp::clsmark.name, outp::paydate.name});
    // A line whose slip is no longer on file changes nothing, and the rest of the write-off still
    // goes through.
    if (!before)
        return;
    Row slip = *before;
    // A line's `tpay` includes its discount, so the two are parted here: a line of 100 with a
    // discount of 5 moves `moneypay` by 95 and `discount` by 5. Taking the line back moves both
    // the other way.
    slip.add(outp::moneypay, direction * (line[cashtra::tpay] - line[cashtra::tdis]));
    slip.add(outp::discount, direction * line[cashtra::tdis]);
    // The balance follows from the figures changed above, so it is restated after them and before
    // the row is written.
    restateBalance(slip);
    // Taking a line back leaves the date of payment as it stands; `redateStoredLines` sees to it
    // when a write-off is edited.
    if (direction == Direction::apply && slip.has(outp::paydate.name))
        slip.set(outp::paydate, date);
    store.update(ledger.slips, *before, slip);
}

/// A return is offset in full or not at all.
void offsetReturn(Store& store, const Ledger& ledger, const Row& line, Date date, Direction direction) {
    const auto own = [&](auto column) { return ledger.of(ledger.returns, column); };
    const bool offset = direction == Direction::apply;
    // The amount paid is the return's own total, given to the store as a term of the row, so
    // nothing has to be read first. Taken back, the amount paid is 0 and `unpay` is the whole
    // total again.
    const Term paid = offset ? Term(own(outback::tamount)) : Term(0);
    std::vector<Selected> changes{{*ledger.returns.column(outback::paymark.name), offset ? 2 : 1},
                                  {*ledger.returns.column(outback::tpay.name), paid},
                                  {*ledger.returns.column(outback::moneypay.name), paid},
                                  {*ledger.returns.column(outback::tdis.name), 0},
                                  {*ledger.returns.column(outback::discount.name), 0},
                                  {*ledger.returns.column(outback::unpay.name), own(outback::tamount) - paid},
                                  {*ledger.returns.column(outback::clsmark.name), offset ? "Y" : "N"}};
    // Purchase returns keep no date of payment.
    if (const ColumnDef* paydate = ledger.returns.column(outback::paydate.name))
        changes.push_back({*paydate, offset ? Term(date) : Term(own(outback::paydate))});
    store.update(ledger.returns, changes, own(outback::tradeno) == line[cashtrb::tradeno]);
}

// Carries out a write-off, or takes it back, by the sign that `direction` gives to the amounts. An
// edit depends on the two being exact opposites: a step that works in only one direction would
// leave a difference behind in the partner's balances.
void post(Session& session, const Ledger& ledger, Document& writeOff, Direction direction) {
    Store& store = session.store;
    Row& header = writeOff.header;
    const auto inHome = [&](const Column<Decimal>& amount) {
        return direction * inHomeCurrency(session, ledger, header, header[amount]);
    };
    const QString partner = ledger.partnerOf(header);
    // Settling frees credit, so the total goes in with its sign turned.
    if (ledger.chargesCredit)
        useCredit(store, partner, -inHome(cashin::totpay));
    // The advances move in two places: here in home currency for the partner, and below in the
    // write-off's own currency for the balance of that currency. The two have to move together.
    if (const Decimal advance = inHome(cashin::prepay); !advance.isZero())
        moveAdvances(store, ledger, partner, -advance);
    const Decimal advanceLeft =
        moveAdvanceBalance(store, ledger, partner, header[cashin::curtype], -(direction * header[cashin::prepay]),
                           direction == Direction::apply);
    // Only a new write-off notes the balance left after it. An edit keeps the figure from when it
    // was first saved.
    if (writeOff.isNew() && header.has(cashin::nowprepay.name) &&
        session.settings[setting::writeOffShowsPrepaymentBalance])
        header.set(cashin::nowprepay, advanceLeft);

    // The lines come after the header's amounts, and slips and returns get the write-off's date as
    // their date of payment.
    for (const Row& line : writeOff.lines)
        settleSlip(store, ledger, line, header[cashin::datadate], direction);
    for (const Row& line : writeOff.extraLines)
        offsetReturn(store, ledger, line, header[cashin::datadate], direction);
}

/// What an edit takes off a write-off is dated by the stored version; the rest gets the new date when it is applied.
void redateStoredLines(Session& session, const Ledger& ledger, const Document& stored) {
    if (!ledger.slips.column(outp::paydate.name))
        return;
    // Taking a line back does not touch its date, so a slip or return that the edit drops would
    // otherwise keep whichever date was written last.
    const Date date = stored.header[cashin::datadate];
    for (const Row& line : stored.lines)
        session.store.update(ledger.slips, {{*ledger.slips.column(outp::paydate.name), date}},
                             ledger.of(ledger.slips, outp::tradeno) == line[cashtra::tradeno]);
    for (const Row& line : stored.extraLines)
        session.store.update(ledger.returns, {{*ledger.returns.column(outback::paydate.name), date}},
                             ledger.of(ledger.returns, outback::tradeno) == line[cashtrb::tradeno]);
}

// Tells a return that this write-off offset itself from one that another did. Without a stored
// version there is nothing to compare, and the answer is no.
bool isStoredReturn(const Document* stored, const QString& number) {
    return stored &&
           std::ranges::any_of(stored->extraLines, [&](const Row& line) { return line[cashtrb::tradeno] == number; });
}

/// A return is offset once, and only for its own partner: one typed by hand may be another's, or offset already.
void checkReturns(Session& session, const Ledger& ledger, const Document& writeOff, const Document* stored) {
    const QString partner = ledger.partnerOf(writeOff.header);
    // A write-off for a group may offset the returns of each member; otherwise the list stays
    // empty and only the partner itself passes.
    const bool group = writeOff.header.has(cashin::ctm2mark.name) && writeOff.header[cashin::ctm2mark] != 0;
    const QStringList members = group ? groupMembers(session, ledger, partner) : QStringList{};
    for (const Row& line : writeOff.extraLines) {
        const QString number = line[cashtrb::tradeno];
        const auto found =
            session.store.first(from(ledger.returns).where(ledger.of(ledger.returns, outback::tradeno) == number));
        // A number that is not on file has no owner to compare and is passed over here.
        if (!found)
            continue;
        const QString owner = ledger.partnerOf(*found);
        if (owner != partner && !members.contains(owner))
            throw Refusal(QString("退貨單 %1 不是本%2的退貨,不可沖帳").arg(number, ledger.partnerCaption.left(2)));
        // The mark 2 means offset, as `offsetReturn` sets it. On an edit, the returns of the
        // stored version carry that mark because of this very write-off, so they may stay.
        if ((*found)[outback::paymark] == 2 && !isStoredReturn(stored, number))
            throw Refusal(QString("退貨單 %1 已由其他沖帳單沖帳,不可重複沖帳").arg(number));
    }
}

void checkSlipsArePartners(Session& session, const Ledger& ledger, const Document& writeOff) {
    // A group's write-off takes in slips of several partners, so a comparison with the one in its
    // header does not apply.
    if (writeOff.header.has(cashin::ctm2mark.name) && writeOff.header[cashin::ctm2mark] != 0)
        return;
    const QString partner = ledger.partnerOf(writeOff.header);
    for (const Row& line : writeOff.lines) {
        // Only the partner's column is read. The codes are compared trimmed, so padding in the
        // stored code does not make a slip another partner's.
        const auto slip = slipNumbered(session.store, ledger, line[cashtra::tradeno], {ledger.partner.name});
        if (slip && ledger.partnerOf(*slip).trimmed() != partner.trimmed())
            throw Refusal(ledger.slipOfAnotherPartner);
    }
}

/// What the partner's advances of the write-off's currency would have left once it is saved, and what they have left
/// now, where it spends any.
struct AdvanceSpent {
    Decimal left, before;

    // A balance that is below zero already does not block an edit that spends less. With a balance
    // of -20, a stored spending of 50 and a new one of 40, -10 would be left, which is better than
    // now and passes.
    bool overspent() const { return left < 0 && left < before; }
};

// Nothing comes back where the write-off spends no advance, so `checkAdvance` then has nothing to
// refuse.
std::optional<AdvanceSpent> advanceSpent(Session& session, const Ledger& ledger, const Document& writeOff,
                                         const Document* stored) {
    const Row& header = writeOff.header;
    if (header[cashin::prepay] <= 0)
        return {};
    const QString partner = ledger.partnerOf(header);
    // A partner without a balance row for the currency counts as having no advance.
    const Decimal before = advanceLeft(session, ledger, partner, header[cashin::curtype]).value_or(Decimal());
    Decimal left = before - header[cashin::prepay];
    // The balance already lacks what the stored version spent, so that is given back, but only to
    // the same partner and currency. A balance of 30 with 70 spent before and 90 now leaves 10. If
    // the edit changed either one, the old spending belongs to another balance.
    if (stored && ledger.partnerOf(stored->header).trimmed() == partner.trimmed() &&
        stored->header[cashin::curtype] == header[cashin::curtype])
        left += stored->header[cashin::prepay];
    return AdvanceSpent{left, before};
}

QString advanceWord(const Ledger& ledger) {
    return ledger.advanceCaption.left(3);
}

enum class Checked { beforeTheQuestion, insideTheSave };

/// A write-off spends no advance that is not there: the slips that it marks paid would be paid by money that never
/// came. Checked against the balance as it shows now, before the save's question, where the refusal says what is
/// short, and again inside the save's transaction, where what was there before the question has been changed by
/// another workstation since, and the clerk brings the balance in again.
void checkAdvance(Session& session, const Ledger& ledger, const Document& writeOff, const Document* stored,
                  Checked when) {
    const auto spent = advanceSpent(session, ledger, writeOff, stored);
    if (!spent || !spent->overspent())
        return;
    if (when == Checked::insideTheSave)
        throw Refusal(QString("%1已被其他使用者刪除或變更,請重新代入").arg(advanceWord(ledger)), BoxKind::stop);
    // The balance told to the clerk includes what the stored version gives back. With a balance of
    // 30, 70 spent before and 120 now, the message names 100 as the balance, 120 as spent and 20
    // as short.
    const Decimal spends = writeOff.header[cashin::prepay];
    throw Refusal(QString("%1餘額為%2,本單沖%3%4,不足%5")
                      .arg(advanceWord(ledger), (spent->left + spends).toString(), advanceWord(ledger).left(2),
                           spends.toString(), (-spent->left).toString()),
                  BoxKind::stop);
}

/// What a write-off pays on one slip, and what the slip owes without it: its stored version's lines given back.
struct Paying {
    QString slip;
    Decimal owed, paying, paidBefore;

    Decimal over() const { return paying - owed; }
    /// Paying past what is owed, and more than its stored version paid.
    bool overpays() const { return over() > 0 && paying > paidBefore; }
};

// Adds up the lines by slip, since several lines may pay the same one and only their sum shows
// whether it is overpaid. The slips come in the order in which the lines first name them, which is
// also the order of the clerk's questions.
std::vector<Paying> payingOf(Session& session, const Ledger& ledger, const Document& writeOff, const Document* stored) {
    std::vector<Paying> paying;
    const auto of = [&](const QString& slip) -> Paying& {
        // The reference returned points into the vector and holds only until the next slip is
        // added, so it is used at once.
        const auto found = std::ranges::find(paying, slip, &Paying::slip);
        return found != paying.end() ? *found : paying.emplace_back(Paying{.slip = slip});
    };
    for (const Row& line : writeOff.lines)
        of(line[cashtra::tradeno]).paying += line[cashtra::tpay];
    if (stored)
        for (const Row& line : stored->lines)
            if (const auto found = std::ranges::find(paying, line[cashtra::tradeno], &Paying::slip);
                found != paying.end())
                found->paidBefore += line[cashtra::tpay];
    std::erase_if(paying, [&](Paying& each) {
        const auto slip = slipNumbered(session.store, ledger, each.slip,
                                       {outp::tamount.name, outp::moneypay.name, outp::discount.name});
        // A slip that is not on file owes nothing that could be compared, so it leaves the list
        // and is not asked about.
        if (!slip)
            return true;
        // The slip's figures still contain the stored version's payment, which is added back. A
        // slip of 100 with 60 paid by that version shows 40 open and owes 100 without it. This
        // holds only while the stored version's effects have not been taken back yet.
        each.owed = (*slip)[outp::tamount] - (*slip)[outp::moneypay] - (*slip)[outp::discount] + each.paidBefore;
        return false;
    });
    return paying;
}

/// A write-off may pay a slip past what it owes, once the clerk is told what it owes and agrees: before the question,
/// what each slip owes is said and asked, and what was agreed to kept in `agreed`. Inside the save the slips are read
/// again, and a slip that another workstation paid meanwhile is refused where it would now be paid past what was
/// agreed.
void checkOverpaid(Session& session, const Ledger& ledger, const Document& writeOff, const Document* stored,
                   Checked when, std::map<QString, Decimal>& agreed) {
    for (const Paying& each : payingOf(session, ledger, writeOff, stored)) {
        if (!each.overpays())
            continue;
        if (when == Checked::insideTheSave) {
            // A slip that was not asked about has no entry and so counts as agreed to 0. Had the
            // clerk agreed to 20 past the 100 owed, and another workstation then paid 30, the
            // excess would be 50 and the save is refused.
            if (each.over() > agreed[each.slip])
                throw Refusal(QString("%1 %2 已被其他使用者沖帳,未沖金額為%3,本單沖帳%4,請重新代入")
                                  .arg(ledger.slipName, each.slip, each.owed.toString(), each.paying.toString()),
                              BoxKind::stop);
            continue;
        }
        if (!session.prompter.confirm(QString("%1 %2 未沖金額為%3,本單沖帳%4,超過未沖金額%5,是否存檔")
                                          .arg(ledger.slipName, each.slip, each.owed.toString(), each.paying.toString(),
                                               each.over().toString())))
            throw Refusal(refusals::writeOffAbandoned);
        // What is kept is the excess, not the amount paid, because the second reading may find a
        // different amount owed.
        agreed[each.slip] = each.over();
    }
}

// Runs the checks in order from refusals to questions where it can: what cannot be saved at all is
// told before the clerk has to decide anything. Only the missing date is looked at after the
// question.
void checkWriteOff(Session& session, const Ledger& ledger, const Document& writeOff, const Document* stored) {
    const Row& header = writeOff.header;
    const Decimal total = header[cashin::totpay];
    // Under this setting, a write-off that uses an advance may not settle more than that advance,
    // so no other means can add to it.
    if (session.settings[setting::limitWriteOffToPrepayment] && header[cashin::prepay] > 0 &&
        total > header[cashin::prepay])
        throw Refusal("只能沖預收款金額，請檢查");
    Decimal lines;
    for (const Row& line : writeOff.lines)
        lines += line[cashtra::tpay];
    // Refused before the question, so that nobody confirms a save that cannot be made.
    checkSlipsArePartners(session, ledger, writeOff);
    checkAdvance(session, ledger, writeOff, stored, Checked::beforeTheQuestion);
    // The lines may differ from the header's total, but only if the clerk agrees.
    if (lines != total && !session.prompter.confirm("沖帳總計不等於沖帳明細,是否存檔"))
        throw Refusal(refusals::writeOffAbandoned);
    // Numbers that are built from the date cannot be given without one. A stored write-off has its
    // number already.
    if (writeOff.isNew() && header[cashin::datadate].isEmpty() &&
        Numbering(session, ledger.writeOffNumbering).isDated())
        throw Refusal(refusals::receiptDateMissing, BoxKind::stop);
}

// Rounds each line before adding, so that the header equals the sum of the lines as rounded:
// without decimals, two lines of 10.4 give 20, where rounding their sum would give 21.
void totalWriteOff(Document& writeOff, int decimals) {
    Decimal settled, discount;
    for (const Row& line : writeOff.lines) {
        settled += line[cashtra::tpay].rounded(decimals);
        discount += line[cashtra::tdis].rounded(decimals);
    }
    writeOff.header.set(cashin::tottpay, settled).set(cashin::tottdis, discount);
}

/// A cheque to nobody in particular is made out to the partner, as far as the payee's box holds the name.
void namePayees(Session& session, const Ledger& ledger, Document& writeOff) {
    // Not each ledger's cheques have a payee, and without that column there is nothing to fill in.
    if (!ledger.payee)
        return;
    // The name is looked up once for all the cheques, and a payee that was typed in is kept.
    const QString name = getfldname(session.store, ledger.partnerName, ledger.of(ledger.partners, ledger.partner),
                                    ledger.partnerOf(writeOff.header));
    for (Row& cheque : writeOff.cheques)
        if (cheque[*ledger.payee].trimmed().isEmpty())
            cheque.set(*ledger.payee, name);
}

Condition ofPartners(const Ledger& ledger, const TableDef& table, const BringIn& which, const QStringList& members) {
    const Column<QString> partner = ledger.of(table, ledger.partner);
    // For a group, rows without a partner are shut out explicitly, whatever the list of members
    // holds.
    if (which.group)
        return partner != "" && oneOf(partner, members);
    return partner == which.partner;
}

// Rows without a currency count as home currency. They are matched when the home currency is asked
// for, and left out for another one.
Condition inCurrency(Session& session, const TableDef& table, const QString& currency) {
    const Column<QString> own = in(table.name, outp::curtype);
    const QString home = session.settings[setting::homeCurrency];
    return currency.trimmed() == home.trimmed() ? (own == currency || own == "") : own == currency;
}

// Builds the optional part of the search. A blank month or kind adds no restriction, and the
// ledger decides whether a month brings in the earlier ones too.
Condition ofMonthAndKind(const Ledger& ledger, const TableDef& table, const BringIn& which) {
    const Column<QString> month = in(table.name, outp::monthsec);
    Condition condition = which.month.trimmed().isEmpty() ? Condition()
                          : ledger.bringsInEarlierMonths  ? month <= which.month
                                                          : month == which.month;
    if (!which.kind.trimmed().isEmpty())
        condition = condition && in(table.name, outp::tkindno) == which.kind;
    return condition;
}

} // namespace

// Finds the partners whose `ctmno2` names the group. The partner that gives the group its code is
// among them only if its own row names it as well.
QStringList groupMembers(Session& session, const Ledger& ledger, const QString& group) {
    QStringList members;
    const Column<QString> code = ledger.of(ledger.partners, ledger.partner);
    for (const Row& partner : session.store.fetch(
             from(ledger.partners).select({code}).where(in(ledger.partners.name, ctm::ctmno2) == group)))
        members << partner[code];
    return members;
}

OpenDocuments openDocuments(Session& session, const Ledger& ledger, const BringIn& which) {
    OpenDocuments open;
    const QStringList members = which.group ? groupMembers(session, ledger, which.partner) : QStringList{};
    // A group without members has no documents, and returning here avoids a search with an empty
    // list.
    if (which.group && members.isEmpty())
        return open;
    const auto slip = [&](auto column) { return ledger.of(ledger.slips, column); };
    // A slip is open when total less paid less discount is not zero, worked out from the figures
    // themselves and not from `clsmark`. A slip paid past its total is therefore brought in too,
    // with a negative balance.
    open.slips = session.store.fetch(
        from(ledger.slips)
            .where(ofPartners(ledger, ledger.slips, which, members) &&
                   slip(outp::tamount) - slip(outp::moneypay) - slip(outp::discount) != 0 &&
                   inCurrency(session, ledger.slips, which.currency) && ofMonthAndKind(ledger, ledger.slips, which))
            .orderBy({slip(outp::tradeno)}));
    // The two sums cover the slips only; the returns below are listed without being taken off.
    for (const Row& row : open.slips) {
        open.total += row[outp::tamount];
        open.unpaid += unpaidOf(row);
    }
    const auto returned = [&](auto column) { return ledger.of(ledger.returns, column); };
    open.returns = session.store.fetch(
        from(ledger.returns)
            .where(ofPartners(ledger, ledger.returns, which, members) && returned(outback::paymark) == 1 &&
                   inCurrency(session, ledger.returns, which.currency) && ofMonthAndKind(ledger, ledger.returns, which))
            .orderBy({returned(outback::tradeno)}));
    return open;
}

// Takes slips up to and including the month, whereas `unoffsetReturns` keeps to the month alone.
// It also goes by `clsmark`, where `openDocuments` works out the balance. An empty currency takes
// in every currency.
WorkTable unsettledSlips(Session& session, const Ledger& ledger, const QString& partner, const QString& month,
                         const QString& currency) {
    const auto slip = [&](auto column) { return ledger.of(ledger.slips, column); };
    Condition which = ledger.of(ledger.slips, ledger.partner) == partner && slip(outp::monthsec) <= month &&
                      slip(outp::clsmark) != "Y";
    if (!currency.isEmpty())
        which = which && inCurrency(session, ledger.slips, currency);
    return session.store.fetch(from(ledger.slips).where(which).orderBy({rowId(ledger.slips)}));
}

WorkTable unoffsetReturns(Session& session, const Ledger& ledger, const QString& partner, const QString& month,
                          const QString& currency) {
    const auto returned = [&](auto column) { return ledger.of(ledger.returns, column); };
    // The mark 1 is a return that is still open, the state that `offsetReturn` puts back when a
    // write-off is undone.
    Condition which = ledger.of(ledger.returns, ledger.partner) == partner && returned(outback::monthsec) == month &&
                      returned(outback::paymark) == 1;
    if (!currency.isEmpty())
        which = which && inCurrency(session, ledger.returns, currency);
    return session.store.fetch(from(ledger.returns).where(which).orderBy({rowId(ledger.returns)}));
}

// Gives a function that tells what a slip owes as if the write-off `number` did not exist. With 40
// open and 60 paid by that write-off, it answers 100. An empty number stands for a write-off not
// saved yet, with nothing to give back.
std::function<Decimal(const QString&)> unpaidBefore(Session& session, const Ledger& ledger, const QString& number) {
    std::map<QString, Decimal> ownLines;
    if (!number.isEmpty())
        for (const Row& line :
             session.store.fetch(from(ledger.slipLines).where(ledger.of(ledger.slipLines, cashtra::cashino) == number)))
            ownLines[line[cashtra::tradeno]] += line[cashtra::tpay];
    // The write-off's lines are copied into the function, but `session` and `ledger` are held by
    // reference, so it must not outlive them. Each call reads the slip anew.
    return [&session, &ledger, ownLines](const QString& slip) {
        const auto found = slipNumbered(session.store, ledger, slip);
        if (!found)
            return Decimal();
        const auto own = ownLines.find(slip);
        return unpaidOf(*found) + (own == ownLines.end() ? Decimal() : own->second);
    };
}

// Spreads the discount and the total over the lines in their order; `total` includes the discount.
// With a discount of 30, a total of 120 and slips owing 20, 50 and 100, the first is waived whole,
// the second gets 10 waived and 40 paid, and the third 50 paid. `tpay` becomes 20, 50 and 50,
// which is 120 again.
void allocate(std::vector<Row>& lines, Decimal discount, Decimal total,
              const std::function<Decimal(const QString&)>& unpaid) {
    std::erase_if(lines, [](const Row& line) { return line[cashtra::tradeno].isEmpty(); });
    for (Row& line : lines) {
        const Decimal owed = unpaid(line[cashtra::tradeno]);
        Decimal waived, paid;
        if (discount >= owed) {
            waived = owed;
            discount -= owed;
            // A waived slip uses up the total as well, since the discount is part of it.
            total -= owed;
        } else {
            waived = discount;
            discount = 0;
            // When the total no longer covers the slip, the slip gets what is left, less the
            // discount already counted in it.
            paid = total >= owed ? owed - waived : total - waived;
            total = std::max(total - owed, Decimal());
        }
        line.set(cashtra::tdis, waived).set(cashtra::tpay, waived + paid);
        // The lines after this one keep the figures they came with; they are not set to zero here.
        if (total <= 0)
            break;
    }
}

Decimal unpaidInHomeCurrency(Session& session, const Ledger& ledger, const QString& partner) {
    const auto inHome = [&](const Row& row, const Decimal& amount) {
        // Each slip is converted and rounded by itself before it is added, at its own rate, so the
        // result is a sum of rounded amounts.
        return (amount * rateOf(row)).rounded(amountDecimals(session, ledger.decimals, row));
    };
    const auto slip = [&](auto column) { return ledger.of(ledger.slips, column); };
    Decimal unpaid;
    for (const Row& row :
         session.store.fetch(from(ledger.slips)
                                 .where(ledger.of(ledger.slips, ledger.partner) == partner &&
                                        slip(outp::tamount) - slip(outp::moneypay) - slip(outp::discount) != 0)))
        unpaid += inHome(row, unpaidOf(row));
    return unpaid;
}

// Narrower than `totalPaid`: discounts, offset returns and the two other means settle slips too
// but are left out here.
Decimal moneyReceived(const Row& writeOff) {
    return writeOff[cashin::cashpay] + writeOff[cashin::ttpay] + writeOff[cashin::checkpay] + writeOff[cashin::prepay];
}

Decimal totalPaid(const Row& writeOff) {
    Decimal total;
    // Not each ledger's write-offs keep all of these columns, so one that is missing is passed
    // over.
    for (const auto& way : {cashin::cashpay, cashin::ttpay, cashin::checkpay, cashin::dispay, cashin::prepay,
                            cashin::backpay, cashin::oth1pay, cashin::oth2pay})
        if (writeOff.has(way.name))
            total += writeOff[way];
    return total;
}

namespace {

// Serves both as the test for which rows are kept on saving and as the one for which are summed,
// so the sum agrees with what is stored. A row lacking its number or amount is no cheque.
bool isCheque(const Row& cheque) {
    return !cheque[checkin::checkno].isEmpty() && !cheque[checkin::amount].isZero();
}

// A return that is listed but not ticked is not offset, and `writeOffKind` does not keep its line.
bool offsets(const Row& line) {
    return !line[cashtrb::tradeno].isEmpty() && line[cashtrb::cashmark];
}

} // namespace

Decimal chequesPaid(std::span<const Row> cheques) {
    Decimal paid;
    for (const Row& cheque : cheques)
        if (isCheque(cheque))
            paid += cheque[checkin::amount];
    return paid;
}

// Adds up the totals of the ticked returns as the returns table holds them, not as the lines show
// them.
Decimal returnsOffset(Store& store, const Ledger& ledger, std::span<const Row> returnLines) {
    QStringList ticked;
    for (const Row& line : returnLines)
        if (offsets(line))
            ticked << line[cashtrb::tradeno];
    if (ticked.isEmpty())
        return {};
    Decimal offset;
    store.forEach(
        from(ledger.returns)
            .select({ledger.of(ledger.returns, outback::tradeno), ledger.of(ledger.returns, outback::tamount)})
            .where(oneOf(ledger.of(ledger.returns, outback::tradeno), ticked)),
        [&](const Row& found) { offset += found[outback::tamount] * ticked.count(found[outback::tradeno]); });
    return offset;
}

// Compares the pages of cheques and returns with their boxes in the header, but only where a page
// holds an entry that counts. With an empty page, the amount typed in the box stands by itself.
void refusePagesAgainstBoxes(Session& session, const Ledger& ledger, const Document& writeOff) {
    const Row& header = writeOff.header;
    if (std::ranges::any_of(writeOff.cheques, isCheque))
        if (const Decimal paid = chequesPaid(writeOff.cheques); paid != header[cashin::checkpay])
            throw Refusal(QString("期票為%1,票據明細的票面金額合計為%2,兩者不符,請修改")
                              .arg(header[cashin::checkpay].toString(), paid.toString()));
    if (std::ranges::any_of(writeOff.extraLines, offsets))
        if (const Decimal offset = returnsOffset(session.store, ledger, writeOff.extraLines);
            offset != header[cashin::backpay])
            throw Refusal(QString("退貨為%1,勾選沖帳的退貨金額合計為%2,兩者不符,請修改")
                              .arg(header[cashin::backpay].toString(), offset.toString()));
}

// No row gives an empty result, which a caller can tell from a balance of zero.
std::optional<Decimal> advanceLeft(Session& session, const Ledger& ledger, const QString& partner,
                                   const QString& currency) {
    const auto balance = session.store.first(from(ledger.balances)
                                                 .where(ledger.of(ledger.balances, ledger.partner) == partner &&
                                                        ledger.of(ledger.balances, cprepay::curtype) == currency));
    if (!balance)
        return {};
    return (*balance)[cprepay::prepay];
}

Decimal costOf(Session& session, const Ledger& ledger, const std::vector<Row>& slipLines,
               const std::vector<Row>& returnLines) {
    // One total is wanted, so all documents are put under the same key, and `addCosts` gathers
    // their costs there. Returns go in with a negative sign and lower it.
    std::map<QString, Decimal> costs;
    const auto add = [&](const TableDef& goods, const std::vector<Row>& lines, int sign) {
        NamedDocuments documents;
        for (const Row& line : lines)
            documents[line[cashtra::tradeno]] << QString();
        if (documents.empty())
            return;
        const auto numbers = std::views::keys(documents);
        addCosts(session.store, goods, oneOf(opitem::tradeno, QStringList(numbers.begin(), numbers.end())), documents,
                 sign, costs);
    };
    add(ledger.slipGoods, slipLines, 1);
    add(ledger.returnGoods, returnLines, -1);
    return costs[QString()];
}

void addCosts(Store& store, const TableDef& goods, const Condition& chosen, const NamedDocuments& documents, int sign,
              std::map<QString, Decimal>& costs) {
    // Receiving lines keep no cost of their own; what was bought costs what it was bought for.
    if (documents.empty() || !goods.column(opitem::cost.name))
        return;
    // Each document's lines are added up apart, found by the bytes of its number, and then to the write-offs that name
    // it. Every line of the table is read in the file's order, in stretches at once: a long period's receipts name
    // most slips, whose lines an index would fetch each from another place in the file.
    CodeIndex numbers;
    // The index's number for a document is also its position in `named` and in the sums, so both
    // are filled in the same order. The map holds each number once, which keeps them in step.
    std::vector<const QStringList*> named;
    for (const auto& [number, writeOffs] : documents) {
        numbers.insert(number.toUtf8());
        named.push_back(&writeOffs);
    }
    const Query lines =
        from(goods, opitem::table.name).select({opitem::tradeno, opitem::tradeqty, opitem::cost}).where(chosen);
    std::vector<std::vector<Decimal>> sums;
    if (!store.bringsRowsCheaply()) {
        // A store that brings rows dearly adds up each document's lines itself, exactly: a row for each document
        // comes, where every line of a long period would.
        const auto cost = numberColumn(
            "_cost", 40, goods.column(opitem::tradeqty.name)->decimals + goods.column(opitem::cost.name)->decimals);
        const Query added =
            lines.select({opitem::tradeno, {cost, sql::sum(Term(opitem::tradeqty) * Term(opitem::cost))}})
                .groupBy({opitem::tradeno}, Grouping::byBytes)
                .inAnyOrder();
        sums.assign(1, std::vector<Decimal>(named.size()));
        store.forEachCells(added, [&](const Cells& document) {
            // `chosen` may bring documents that nobody asked for; the index does not know them and
            // they are passed over.
            if (const int number = numbers.find(document.text(0)); number >= 0)
                sums[0][size_t(number)] += document.numberAs(cost, 1);
        });
    } else {
        // Only a reading of the whole table is split into stretches; a narrower condition is read
        // in one go.
        const std::vector<Query> reads =
            chosen.isAlways() ? store.inStretches(lines, stretchesAtOnce()) : std::vector<Query>{lines};
        // Each stretch has its own row of sums, so stretches read at the same time do not write to
        // the same figures. The index is only searched by then.
        sums.assign(reads.size(), std::vector<Decimal>(named.size()));
        const auto add = [&](int part, const Cells& line) {
            if (const int number = numbers.find(line.text(0)); number >= 0)
                sums[size_t(part)][size_t(number)] +=
                    line.numberAs(opitem::tradeqty, 1) * line.numberAs(opitem::cost, 2);
        };
        if (reads.size() > 1)
            store.forEachCellsAtOnce(reads, add);
        else
            store.forEachCells(reads.front(), [&](const Cells& line) { add(0, line); });
    }
    // The parts are joined into the document's cost, which then goes in full to each write-off
    // named for it, on top of what `costs` holds already.
    for (size_t number = 0; number < named.size(); ++number) {
        Decimal cost;
        for (const std::vector<Decimal>& part : sums)
            cost += part[number];
        for (const QString& writeOff : *named[number])
            costs[writeOff] += sign * cost;
    }
}

void addTaxes(Store& store, const TableDef& headers, const Condition& chosen, const TakenDocuments& documents, int sign,
              int decimals, std::map<QString, Decimal>& taxes) {
    if (documents.empty())
        return;
    store.forEach(
        from(headers, outp::table.name).select({outp::tradeno, outp::taxmark, outp::tax, outp::tamount}).where(chosen),
        [&](const Row& document) {
            // As in `addCosts`, the condition may bring more documents than were named, and those
            // are skipped.
            const auto named = documents.find(document[outp::tradeno]);
            if (named == documents.end())
                return;
            const bool included = taxTypeOf(document) == TaxType::included;
            // Several write-offs may each have settled a part of one document, and each is given
            // the tax for its own part.
            for (const TakenIn& taken : named->second)
                taxes[taken.writeOff] +=
                    sign * taxTakenIn(document[outp::tax], included, document[outp::tamount], taken.part, decimals);
        });
}

namespace {

// Written once for plain values and for terms of a query, so that `addTaxes` and
// `addTaxesOfWriteOffs` share one rule. Where tax is included it is first worked out of the total.
template <class Number, class Truth>
Number taxTaken(const Number& tax, const Truth& included, const Number& total, const std::optional<Number>& part,
                int decimals) {
    const Number within = chosen(
        included, [&] { return containedTax(total, decimals); }, [&] { return tax; });
    // Without a part the document counts whole, and so does its tax.
    if (!part)
        return within;
    // The tax is shared out by the part of the total: tax 5 on a total of 105 with 42 taken in
    // gives 2. A total of zero gives no tax, which keeps the division from running on zero.
    return chosen(
        isZero(total), [] { return Number(Decimal()); }, [&] { return within * *part / total; });
}

} // namespace

Decimal taxTakenIn(const Decimal& tax, bool included, const Decimal& total, const std::optional<Decimal>& part,
                   int decimals) {
    return taxTaken(tax, included, total, part, decimals);
}

Term taxTakenIn(const Term& tax, const Condition& included, const Term& total, const std::optional<Term>& part,
                int decimals) {
    return taxTaken(tax, included, total, part, decimals);
}

// Gets by one joined query what `addCosts` gathers document by document: the store pairs each
// settled line with the goods of its slip and adds up by write-off. A slip named on two lines is
// therefore counted for both.
void addCostsOfWriteOffs(Store& store, const TableDef& settled, const Condition& named, const TableDef& goods, int sign,
                         std::map<QString, Decimal>& costs) {
    if (!goods.column(opitem::cost.name))
        return;
    const Column<QString> writeOff = in(settled.name, cashtra::cashino), number = in(settled.name, cashtra::tradeno);
    const auto cost = numberColumn(
        "_cost", 40, goods.column(opitem::tradeqty.name)->decimals + goods.column(opitem::cost.name)->decimals);
    const Query added = from(settled)
                            .join(goods, Term(opitem::tradeno) == Term(number), opitem::table.name)
                            .select({writeOff, {cost, sql::sum(Term(opitem::tradeqty) * Term(opitem::cost))}})
                            .where(named)
                            .groupBy({writeOff}, Grouping::byBytes)
                            .inAnyOrder();
    store.forEach(added, [&](const Row& row) { costs[row[writeOff]] += sign * row[cost]; });
}

void addTaxesOfWriteOffs(Store& store, const TableDef& settled, const Condition& named, const TableDef& headers,
                         int sign, int decimals, std::map<QString, Decimal>& taxes) {
    const Column<QString> writeOff = in(settled.name, cashtra::cashino), number = in(settled.name, cashtra::tradeno);
    // What a line took in of a slip; a return is offset whole.
    std::optional<Term> part;
    if (settled.column(cashtra::tpay.name))
        part = Term(in(settled.name, cashtra::tpay)) - Term(in(settled.name, cashtra::tdis));
    // The shares keep the decimals that a quotient keeps.
    const auto tax = numberColumn("_tax", 40, 18);
    // With a `tpay` of 45 that includes a discount of 3, the part is 42. Where `settled` has no
    // such column, `part` is empty and the whole tax is taken.
    const Term taken =
        taxTakenIn(Term(outp::tax), Term(outp::taxmark) == int(TaxType::included), Term(outp::tamount), part, decimals);
    const Query added = from(settled)
                            .join(headers, Term(outp::tradeno) == Term(number), outp::table.name)
                            .select({writeOff, {tax, sql::sum(taken)}})
                            .where(named)
                            .groupBy({writeOff}, Grouping::byBytes)
                            .inAnyOrder();
    store.forEach(added, [&](const Row& row) { taxes[row[writeOff]] += sign * row[tax]; });
}

// The functions in the result hold `ledger` by reference, so it must outlive the document kind.
DocumentKind writeOffKind(const Ledger& ledger) {
    // A line without a slip or without an amount settles nothing and is not kept.
    const auto settles = [](const Row& line) {
        return !line[cashtra::tradeno].isEmpty() && !line[cashtra::tpay].isZero();
    };
    const Column<QString> partner = ledger.of(ledger.writeOffs, ledger.partner);
    // What the clerk agreed to pay past what each slip owed, from the question of a save to its transaction.
    const auto agreed = std::make_shared<std::map<QString, Decimal>>();
    return {
        .documentName = ledger.writeOffName,
        .table = &ledger.writeOffs,
        .number = ledger.of(ledger.writeOffs, cashin::cashino),
        .date = ledger.of(ledger.writeOffs, cashin::datadate),
        .partner = Partner{partner, ledger.partnerCaption},
        .numbering = ledger.writeOffNumbering,
        .lines = {.table = &ledger.slipLines, .keeps = settles},
        .extraLines = {.table = &ledger.returnLines, .keeps = offsets},
        .cheques = {.table = &ledger.cheques,
                    .keeps = isCheque,
                    .copied = {{partner, ledger.of(ledger.cheques, ledger.partner)},
                               {cashin::datadate, in(ledger.cheques.name, checkin::datadate)}},
                    .foreign = {.owned = {in(ledger.cheques.name, checkin::outchk)}},
                    .identity = {in(ledger.cheques.name, checkin::checkno)}},
        .decimals = ledger.decimals,
        .prepare = [](Session& session, Document& writeOff) { giveHomeCurrency(session, writeOff.header); },
        .totals = [](Session&, Document& writeOff, int decimals) { totalWriteOff(writeOff, decimals); },
        .checks =
            [&ledger, agreed](Session& session, const Document& writeOff, const Document* stored) {
                // An earlier save may have been given up after its questions, and what was agreed
                // to then must not count for this one.
                agreed->clear();
                checkWriteOff(session, ledger, writeOff, stored);
                // Comes last, so that the clerk is asked about single slips only once the
                // write-off as a whole has passed.
                checkOverpaid(session, ledger, writeOff, stored, Checked::beforeTheQuestion, *agreed);
            },
        .complete =
            [&ledger, agreed](Session& session, Document& writeOff, const Document* stored) {
                // What the lines and the advance name, as it is now: another workstation may have changed it since
                // the checks read it.
                checkSlipsArePartners(session, ledger, writeOff);
                checkOverpaid(session, ledger, writeOff, stored, Checked::insideTheSave, *agreed);
                // The agreement is used up by this save.
                agreed->clear();
                // The returns are checked only here, against the marks as they stand inside the
                // save.
                checkReturns(session, ledger, writeOff, stored);
                checkAdvance(session, ledger, writeOff, stored, Checked::insideTheSave);
                // A cheque with no state yet gets 1; one that has moved on keeps its own.
                for (Row& cheque : writeOff.cheques)
                    if (cheque[checkin::outchk] == 0)
                        cheque.set(checkin::outchk, 1);
                namePayees(session, ledger, writeOff);
                // Follows the checks, so a refused write-off does not get as far as changing
                // dates.
                if (stored)
                    redateStoredLines(session, ledger, *stored);
            },
        .effects = [&ledger](Session& session, Document& writeOff,
                             Direction direction) { post(session, ledger, writeOff, direction); },
    };
}

} // namespace qnvex::trade
