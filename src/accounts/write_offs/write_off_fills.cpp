// What fills a write-off: the partner's open documents, the spreading of the payment over them, and the figures that
// follow.

#include "accounts/write_offs/write_off_form.h"

#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/settlement/settlement.h"

namespace qnvex::accounts {
namespace {

void requireEntry(const Form& form) {
    if (!form.isEditing())
        throw Refusal("新增或修改狀態下,方能執行", BoxKind::stop);
}

Row slipLine(const Row& slip) {
    return Row(cashtra::table).set(cashtra::tradeno, slip[outp::tradeno]);
}

Row returnLine(const Row& returned) {
    return Row(cashtrb::table).set(cashtrb::tradeno, returned[outback::tradeno]);
}

bool isBlank(const Cursor& lines, const Column<QString>& number) {
    return lines.empty() || (*lines.begin())[number].isEmpty();
}

} // namespace

trade::BringIn WriteOffForm::whatToBringIn() {
    if (profile_.payable)
        return {.partner = get(partner()), .month = get(cashin::monthsec), .currency = get(cashin::curtype)};
    return {.partner = get(cashin::ctmno),
            .group = get(cashin::ctm2mark) != 0,
            .month = get(cashin::monthsec),
            .currency = get(cashin::curtype),
            .kind = get(cashin::tkindno)};
}

/// 代入未沖: the partner's open slips and returns replace both pages.
void WriteOffForm::bringIn() {
    if (profile_.payable && !isEditing())
        throw Refusal("查詢狀態無法執行本功能!", BoxKind::stop);
    requireEntry(*this);
    if (mode() == Mode::add)
        partnerUnpaid_ = trade::unpaidInHomeCurrency(session, ledger_, get(partner()));
    if (!profile_.payable &&
        (get(cashin::ctmno).isEmpty() ||
         (get(cashin::ctm2mark) != 0 && trade::groupMembers(session, ledger_, get(cashin::ctmno)).isEmpty())))
        set(cashin::ctm2mark, 0);
    if (!isBlank(items, cashtra::tradeno) && !prompter.confirm("此沖帳單已有資料,是否刪除重新抓入")) {
        moveTo(cashin::cashpay);
        return;
    }
    const trade::OpenDocuments open = trade::openDocuments(session, ledger_, whatToBringIn());
    items.removeAll();
    for (const Row& slip : open.slips)
        items.append(slipLine(slip));
    listedTotal_ = open.total;
    listedUnpaid_ = open.unpaid;
    showsSums_ = true;
    returns_.removeAll();
    // A payment ticks no returns: which the supplier has taken off is the clerk's to say.
    const bool ticks = !profile_.payable && settings[setting::writeOffTakesReturns];
    for (const Row& row : open.returns)
        returns_.append(returnLine(row)).set(cashtrb::cashmark, ticks);
    if (ticks)
        followReturns();
    totalLines();
    moveTo(cashin::cashpay);
}

/// Entering an empty grid of a new write-off fills it with the partner's documents of the accounts month; a payment
/// takes only those of its currency.
void WriteOffForm::bringInOnEntry(Cursor& lines, bool slips) {
    const QString month = get(cashin::monthsec);
    if (mode() != Mode::add || month.isEmpty() ||
        !isBlank(lines, slips ? cashtra::tradeno : Column<QString>(cashtrb::tradeno)))
        return;
    const QString code = get(partner());
    const QString currency = profile_.payable ? get(cashin::curtype) : QString();
    const WorkTable found = slips ? trade::unsettledSlips(session, ledger_, code, month, currency)
                                  : trade::unoffsetReturns(session, ledger_, code, month, currency);
    if (found.empty())
        return;
    lines.removeAll();
    for (const Row& row : found)
        lines.append(slips ? slipLine(row) : returnLine(row));
}

/// 自動沖帳: the discount and then the rest of the total over the slips, in their order.
void WriteOffForm::allocate() {
    if (profile_.payable && !isEditing())
        throw Refusal("本功能須於新增或修改狀態下才能執行!", BoxKind::stop);
    requireEntry(*this);
    totalPayment();
    std::vector<Row> lines{items.begin(), items.end()};
    trade::allocate(lines, get(cashin::dispay), get(cashin::totpay), unpaidAsFound());
    items.removeAll();
    for (const Row& line : lines)
        items.append(line);
    totalLines();
    moveTo(slipGrid());
}

/// F4: the line takes what is unpaid on its slip, as this write-off found it.
void WriteOffForm::fillLine(Row& line) {
    line.set(cashtra::tpay, unpaidAsFound()(line[cashtra::tradeno]));
    totalLines();
}

std::function<Decimal(const QString&)> WriteOffForm::unpaidAsFound() {
    return trade::unpaidBefore(session, ledger_, mode() == Mode::edit ? recordKey() : QString());
}

void WriteOffForm::subtotal() {
    totalPayment();
    totalLines();
}

void WriteOffForm::totalPayment() {
    set(cashin::totpay, trade::totalPaid(header()));
}

/// 期票 is what the cheques on their page come to, once the page is written on.
void WriteOffForm::followCheques() {
    if (!isEditing())
        return;
    const std::vector<Row> cheques{cheques_.begin(), cheques_.end()};
    set(cashin::checkpay, trade::chequesPaid(cheques));
    totalPayment();
    takeReceived();
}

/// 退貨 is what the returns ticked on their page come to, once a tick is given or taken.
void WriteOffForm::followReturns() {
    if (!isEditing())
        return;
    const std::vector<Row> returned{returns_.begin(), returns_.end()};
    set(cashin::backpay, trade::returnsOffset(store, ledger_, returned));
    totalPayment();
}

/// 實收: the money received, where the profit block is shown.
void WriteOffForm::takeReceived() {
    if (profile_.payable || !settings[setting::writeOffShowsPerformance])
        return;
    set(cashin::amount, trade::moneyReceived(header()));
    reprofit();
}

void WriteOffForm::totalLines() {
    const int places = amountDecimals();
    Decimal discount, paid;
    for (const Row& line : items) {
        discount += line[cashtra::tdis].rounded(places);
        paid += line[cashtra::tpay].rounded(places);
    }
    set(cashin::tottdis, discount);
    set(cashin::tottpay, paid);
}

void WriteOffForm::sumListed() {
    listedTotal_ = listedUnpaid_ = Decimal();
    for (const Row& line : items) {
        if (line[cashtra::tradeno].isEmpty())
            continue;
        const Query numbered =
            from(ledger_.slips).where(ledger_.of(ledger_.slips, outp::tradeno) == line[cashtra::tradeno]);
        if (const auto slip = store.first(numbered)) {
            listedTotal_ += (*slip)[outp::tamount];
            listedUnpaid_ += trade::unpaidOf(*slip);
        }
    }
}

void WriteOffForm::reprofit() {
    set(cashin::profit, get(cashin::amount) - get(cashin::taxpay) - get(cashin::cost));
}

} // namespace qnvex::accounts
