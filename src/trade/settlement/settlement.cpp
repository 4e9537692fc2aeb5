#include "trade/settlement/settlement.h"

#include "core/settings/operation.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/document/save.h"

namespace qnvex::trade {
namespace {

constexpr MenuCell receiptForm{9, 3};

Query slipNumbered(const QString& number) {
    return from(outp::table).where(outp::tradeno == number);
}

void settleSlip(Store& store, const Row& line, Date date, Direction direction) {
    const auto before = store.first(slipNumbered(line[cashtra::tradeno]));
    if (!before)
        return;
    Row slip = *before;
    slip.add(outp::moneypay, direction * (line[cashtra::tpay] - line[cashtra::tdis]));
    slip.add(outp::discount, direction * line[cashtra::tdis]);
    restateBalance(slip);
    if (direction == Direction::apply)
        slip.set(outp::paydate, date);
    store.update(outp::table, *before, slip);
}

void offsetReturn(Store& store, const Row& line, Date date, Direction direction) {
    const bool offset = direction == Direction::apply;
    const Term paid = offset ? Term(outback::tamount) : Term(0);
    store.update(outback::table,
                 {{outback::paymark, offset ? 2 : 1},
                  {outback::tpay, paid},
                  {outback::moneypay, paid},
                  {outback::tdis, 0},
                  {outback::discount, 0},
                  {outback::unpay, outback::tamount - paid},
                  {outback::clsmark, offset ? "Y" : "N"},
                  {outback::paydate, offset ? Term(date) : Term(outback::paydate)}},
                 outback::tradeno == line[cashtrb::tradeno]);
}

/// Returns the advance that the customer has left in the receipt's currency.
Decimal useAdvance(Store& store, const Row& receipt, Direction direction) {
    const Decimal used = direction * receipt[cashin::prepay];
    const auto before = store.first(
        from(cprepay::table)
            .where(cprepay::ctmno == receipt[cashin::ctmno] && cprepay::curtype == receipt[cashin::curtype]));
    Row balance = before.value_or(Row(cprepay::table).copyFrom(receipt, {cprepay::ctmno, cprepay::curtype}));
    balance.add(cprepay::prepay, -used);
    if (before)
        store.update(cprepay::table, *before, balance);
    else if (direction == Direction::apply)
        store.insert(cprepay::table, balance);
    return balance[cprepay::prepay];
}

void postReceipt(Session& session, Document& receipt, Direction direction) {
    Store& store = session.store;
    Row& header = receipt.header;
    const auto inHomeCurrency = [&](const Column<Decimal>& amount) {
        return direction * (header[amount] * rateOf(header)).rounded(session.decimals().amount);
    };
    useCredit(store, header[cashin::ctmno], -inHomeCurrency(cashin::totpay));
    store.update(ctm::table, {{ctm::prepay, ctm::prepay - inHomeCurrency(cashin::prepay)}},
                 ctm::ctmno == header[cashin::ctmno]);
    const Decimal advanceLeft = useAdvance(store, header, direction);
    if (receipt.isNew() && session.settings[setting::writeOffShowsPrepaymentBalance])
        header.set(cashin::nowprepay, advanceLeft);

    for (const Row& line : receipt.lines)
        settleSlip(store, line, header[cashin::datadate], direction);
    for (const Row& line : receipt.extraLines)
        offsetReturn(store, line, header[cashin::datadate], direction);
}

/// What an edit takes off a receipt is dated by the stored version; the rest gets the new date when it is applied.
void redateStoredLines(Session& session, Document&, const Document* stored) {
    if (!stored)
        return;
    const Date date = stored->header[cashin::datadate];
    for (const Row& line : stored->lines)
        session.store.update(outp::table, {{outp::paydate, date}}, outp::tradeno == line[cashtra::tradeno]);
    for (const Row& line : stored->extraLines)
        session.store.update(outback::table, {{outback::paydate, date}}, outback::tradeno == line[cashtrb::tradeno]);
}

void totalReceipt(Session&, Document& receipt, int decimals) {
    Decimal settled, discount;
    for (const Row& line : receipt.lines) {
        settled += line[cashtra::tpay].rounded(decimals);
        discount += line[cashtra::tdis].rounded(decimals);
    }
    receipt.header.set(cashin::tottpay, settled).set(cashin::tottdis, discount);
}

Row unpaidSlip(Store& store, const QString& number) {
    const auto slip = store.first(slipNumbered(number));
    if (!slip || unpaidOf(*slip) <= 0)
        throw Refusal("此筆應收帳款已沖完!!");
    return *slip;
}

} // namespace

Decimal unpaidOf(const Row& slip) {
    return slip[outp::tamount] - slip[outp::moneypay] - slip[outp::discount];
}

void restateBalance(Row& slip) {
    const bool settled = slip[outp::amount] + slip[outp::tax] == slip[outp::moneypay] + slip[outp::discount];
    slip.set(outp::unpay, unpaidOf(slip)).set(outp::clsmark, settled ? "Y" : "N");
}

std::vector<Selected> restatedBalances(const TableDef& slips) {
    const auto own = [&](const Column<Decimal>& column) { return in(slips.name, column); };
    const Term settled = own(outp::moneypay) + own(outp::discount);
    return {{*slips.column(outp::unpay.name), own(outp::tamount) - settled},
            {*slips.column(outp::clsmark.name), sql::choose(own(outp::amount) + own(outp::tax) == settled, "Y", "N")}};
}

void useCredit(Store& store, const QString& customer, const Decimal& amount) {
    // Rounded first, or adding and taking back the same amount could leave a dollar behind.
    store.update(ctm::table, {{ctm::usecredit, ctm::usecredit + amount.rounded(ctm::usecredit.decimals)}},
                 ctm::ctmno == customer);
}

DocumentKind receiptKind() {
    const auto settles = [](const Row& line) {
        return !line[cashtra::tradeno].isEmpty() && !line[cashtra::tpay].isZero();
    };
    const auto offsets = [](const Row& line) { return !line[cashtrb::tradeno].isEmpty() && line[cashtrb::cashmark]; };
    return {.table = &cashin::table,
            .number = cashin::cashino,
            .date = cashin::datadate,
            .partner = customerIn(cashin::ctmno),
            .numbering = Numbered::receipt,
            .lines = {.table = &cashtra::table, .keeps = settles},
            .extraLines = {.table = &cashtrb::table, .keeps = offsets},
            .decimals = AmountDecimals::ofTotals,
            .totals = totalReceipt,
            .complete = redateStoredLines,
            .effects = postReceipt};
}

void checkCollectable(Session& session, const Row& slip) {
    if (Numbering(session, Numbered::receipt).mode() != NumberMode::continuous)
        throw Refusal("此功能收款單單號需選擇自動流水號");
    if (!session.rightsAt(receiptForm).allowsAdding())
        throw notPermitted();
    unpaidSlip(session.store, slip[outp::tradeno]);
}

Row collect(Session& session, const QString& slipNumber, const Row& payment,
            const std::function<void(Row& slip)>& annotate) {
    const Row slip = unpaidSlip(session.store, slipNumber);
    checkCollectable(session, slip);

    Document receipt{Row(cashin::table).copyFrom(payment)};
    receipt.header.copyFrom(slip, {outp::ctmno, outp::curtype, outp::exrate, outp::monthsec});
    receipt.header.set(cashin::datadate, session.today());
    receipt.lines = {Row(cashtra::table)
                         .set(cashtra::tradeno, slipNumber)
                         .set(cashtra::tpay, payment[cashin::totpay])
                         .set(cashtra::tdis, payment[cashin::dispay])};

    DocumentKind kind = receiptKind();
    kind.lines.keeps = [](const Row&) { return true; };
    kind.complete = [&](Session&, Document&, const Document*) {
        const Row stored = unpaidSlip(session.store, slipNumber);
        const Decimal unpaid = unpaidOf(stored);
        if (payment[cashin::totpay] > unpaid)
            throw Refusal(QString("收款金額大於未收金額 %1,請重新結帳").arg(unpaid.toString()));
        if (Row noted = stored; annotate) {
            annotate(noted);
            session.store.update(outp::table, stored, noted);
        }
    };
    save(session, kind, receipt);
    return session.store.first(slipNumbered(slipNumber)).value_or(slip);
}

} // namespace qnvex::trade
