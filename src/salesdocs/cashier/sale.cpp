/*
 * Changes one sales slip in place, according to what is typed into the item box and the checkout
 * keys. enter() hands the text to the handler of the current mode. The handlers edit the header or
 * the lines, and those that touch prices, lines or the tax type finish with total(), which works
 * the header's amounts out again from the lines. New lines come from append(), which also makes
 * them the current line that a line discount or a giveaway acts on. Unknown codes are answered
 * with a message and leave the slip as it was, while goods that may not be sold are refused by an
 * exception.
 */
#include "salesdocs/cashier/sale.h"

#include "core/lookup/lookup.h"
#include "core/session/refusal.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "platform/values/big5.h"
#include "salesdocs/front_desk/promotions.h"
#include "salesdocs/front_desk/till_sale.h"
#include "salesdocs/refusals.h"
#include "schema/tables/ctm.h"
#include "schema/tables/mach.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "schema/tables/stock.h"
#include "trade/amounts/totals.h"
#include "trade/lines/line_defaults.h"
#include "trade/prices/price_options.h"
#include "trade/prices/shop_front.h"

namespace qnvex::salesdocs::cashier {
namespace {

// Shared by the removal and the two typed discounts, which take a result of 0 as nothing entered.
Decimal numberIn(const QString& text) {
    return Decimal::leading(text.trimmed());
}

// Matches the discount lines of both discountSale() and discountByCustomer(), since both append
// the same goods code.
bool isDiscountLine(const Row& line) {
    return line[opitem::goodno] == discountGoods;
}

} // namespace

QString captionOf(EntryMode mode) {
    switch (mode) {
    case EntryMode::item:
        return "新增項目";
    case EntryMode::customer:
        return "客戶代號";
    case EntryMode::taxId:
        return "統一編號";
    case EntryMode::removal:
        return "刪除項目";
    case EntryMode::lineDiscount:
        return "單品折扣%";
    case EntryMode::saleDiscount:
        return "輸入折扣%";
    case EntryMode::phone:
        return "電話查詢";
    case EntryMode::card:
        return "信用卡號";
    case EntryMode::warehouse:
        return "庫別號碼";
    case EntryMode::machine:
        return "機台號碼";
    case EntryMode::cashier:
        return "收銀人員";
    }
    // The switch has no default, so a compiler can warn of a mode without a caption. This return
    // serves only a value outside the enumerators.
    return {};
}

bool Sale::enter(const QString& typed) {
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return false;
    const EntryMode was = mode;
    // Reset before the handler runs, so that the box is back at adding goods even when a handler
    // throws.
    mode = EntryMode::item;
    switch (was) {
    case EntryMode::item:
        addGoods(text);
        break;
    case EntryMode::customer:
        takeCustomer(text);
        break;
    case EntryMode::taxId:
        header().set(outp::idno, text);
        break;
    case EntryMode::removal:
        remove(text);
        break;
    case EntryMode::lineDiscount:
        discountLine(text);
        break;
    case EntryMode::saleDiscount:
        discountSale(text);
        break;
    case EntryMode::phone:
        findByPhone(text);
        break;
    case EntryMode::card:
        // takeCard() says whether the number was taken and enter() whether the text stays in the
        // box, hence the negation.
        return !takeCard(text);
    case EntryMode::warehouse:
        // Warehouse, machine and cashier are looked up in their own tables first, so an unknown
        // code leaves the header's present one standing.
        if (session_.store.any(rowsWith({{stock::stno, text}})))
            header().set(outp::stno, text);
        else
            session_.prompter.inform("無此庫別號碼,請重新輸入");
        break;
    case EntryMode::machine:
        if (session_.store.any(rowsWith({{mach::machno, text}})))
            header().set(outp::machno, text);
        else
            session_.prompter.inform("無此機台號碼,請重新輸入");
        break;
    case EntryMode::cashier:
        if (session_.store.any(rowsWith({{sales::salesno, text}})))
            header().set(outp::salesno, text);
        else
            session_.prompter.inform("無此收銀人員代號,請重新輸入");
        break;
    }
    return false;
}

void Sale::addGoods(const QString& code) {
    const trade::ScannedCode scanned = trade::readScannedCode(session_.settings, session_.store, code);
    if (scanned.goodno.isEmpty()) {
        session_.prompter.inform(refusals::noSuchGoodsRetype);
        return;
    }
    // Goods withdrawn from sale, or sold only on a promotion's other days, are refused before they take a line.
    const DateTime now = clock();
    // This and the promotion check below may refuse the goods, so both come before append(), which
    // uses up a line id and moves currentLine.
    trade::refuseWithdrawn(session_, session_.store, scanned.goodno, now.date());
    const trade::PriceQuestion question{
        .customer = header()[outp::ctmno], .goods = scanned.goodno, .scannedPrice = scanned.price};
    const trade::Price price =
        trade::priceOf(session_, question, trade::cashierPriceRule(session_.settings), trade::pricing::cashier);
    // The promotion is judged against the price just found, with 0 standing in where there is
    // none.
    const trade::TimedPromotion promotion =
        trade::timedPromotionOf(session_, session_.store, scanned.goodno, price.price.value_or(Decimal()), now);
    if (promotion.refused)
        throw Refusal(refusals::promotedOnOtherDays, BoxKind::information);
    Row& line = append(scanned.goodno);
    // The promotion is written after the price, so that its value stands in any field that both of
    // them set.
    price.writeTo(line);
    promotion.writeTo(line);
    line.set(opitem::rem, scanned.remark);
    // An add-on sold here comes through append() too and becomes the current line in place of the
    // goods scanned. total() follows, so that it counts both.
    offerAddOn(scanned.goodno, now);
    total();
}

/// As the item tiles offer it: once the sale holds enough of the goods, the add-on at its promotion price.
void Sale::offerAddOn(const QString& goodno, const DateTime& now) {
    if (windows == nullptr)
        return;
    // The callback gives the add-on an empty line that already has its number, id and quantity of
    // 1.
    touch::sellAddOnOn(session_, session_.store, lines_, goodno, {}, *windows, now,
                       [this]() -> Row& { return append({}); });
}

void Sale::takeCustomer(const QString& code) {
    const auto customer = session_.store.first(rowsWith({{ctm::ctmno, code}}).select({ctm::ctmno, ctm::idno}));
    if (!customer) {
        session_.prompter.inform(refusals::noSuchCustomerRetype);
        return;
    }
    // The customer's tax number replaces whatever was typed for the slip before.
    header().set(outp::ctmno, code).set(outp::idno, (*customer)[ctm::idno]);
}

void Sale::remove(const QString& number) {
    const int wanted = int(numberIn(number).toInt());
    if (wanted == 0)
        return;
    const auto found = std::ranges::find_if(lines_, [&](const Row& line) { return line[opitem::line_no] == wanted; });
    if (found == lines_.end()) {
        session_.prompter.inform("請輸入正確的項次編號");
        return;
    }
    // Cleared before the line goes, so that a later discount or giveaway finds no line rather than
    // a stale id.
    if ((*found)[opitem::pkno] == currentLine)
        currentLine = 0;
    lines_.remove(int(found - lines_.begin()));
    renumber();
    total();
}

void Sale::discountLine(const QString& rate) {
    // The rate is the part still paid: a price of 200 at 90 becomes 180, with 200 kept in
    // saleprice2 and 90 in discrate. A rate that rounds to 0, such as 0.004, changes nothing.
    const Decimal percent = numberIn(rate).rounded(2);
    Row* line = lineWithId(currentLine);
    if (percent.isZero() || !line)
        return;
    const Decimal price = (*line)[opitem::saleprice];
    line->set(opitem::saleprice2, price)
        .set(opitem::saleprice, (price * percent / 100).rounded(session_.decimals().price))
        .set(opitem::discrate, percent);
    total();
}

void Sale::discountSale(const QString& rate) {
    const Decimal percent = numberIn(rate);
    if (percent.isZero())
        return;
    // The rate is again the part paid: 85 on an amount of 1000 appends a line of -150. The
    // header's amount must be current here, which the total() after each change of the lines sees
    // to. The line holds a fixed sum and does not follow goods added later.
    const Decimal off = (header()[outp::amount] * (100 - percent) / 100).rounded(amountDecimals());
    append(discountGoods).set(opitem::saleprice, -off);
    total();
}

void Sale::findByPhone(const QString& phone) {
    // Either telephone field may match. Where customers share a number, the lowest customer code
    // wins because of the sort.
    const auto customer = session_.store.first(from(ctm::table)
                                                   .select({ctm::ctmno, ctm::idno, ctm::taxmark})
                                                   .where(ctm::tel1 == phone || ctm::tel2 == phone)
                                                   .orderBy({ctm::ctmno}));
    if (customer) {
        header().set(outp::ctmno, (*customer)[ctm::ctmno]).set(outp::idno, (*customer)[ctm::idno]);
        takeTaxType(header(), (*customer)[ctm::taxmark]);
    } else {
        session_.prompter.inform(refusals::noSuchCustomerRetype);
        header().set(outp::taxmark, int(trade::TaxType::included));
    }
    // Both branches may have changed the tax type, and the tax depends on it.
    total();
}

bool Sale::takeCard(const QString& card) {
    constexpr int cardLength = 16;
    // Only the length is tested, so a number typed with three blanks between its groups has 19
    // characters and is refused.
    if (card.size() != cardLength) {
        session_.prompter.inform("輸入之信用卡號有誤");
        return false;
    }
    // Only the end of the number is kept, so that neither the file nor the paper gives the card away.
    header().set(outp::crdno, lastFourDigits(card));
    return true;
}

void Sale::discountByCustomer() {
    if (!session_.settings[setting::cashierUsesCustomerDiscount])
        return;
    // Earlier discount lines go first, typed ones included, so that amount() is that of the goods
    // alone and a second checkout does not discount twice. A rate of 90 on 1000 then appends -100;
    // rates of 0 or below and of 100 or above append nothing.
    dropDiscounts();
    const Decimal rate = session_.store.value(ctm::discrate, rowsWith({{ctm::ctmno, header()[outp::ctmno]}}));
    if (rate > 0 && rate < 100)
        append(discountGoods).set(opitem::saleprice, -(amount() * (100 - rate) / 100).rounded(amountDecimals()));
    total();
}

void Sale::dropDiscounts() {
    if (!session_.settings[setting::cashierUsesCustomerDiscount])
        return;
    lines_.removeIf(isDiscountLine);
    total();
}

void Sale::giveAway() {
    Row* line = lineWithId(currentLine);
    if (!line)
        return;
    // The line stays on the slip with its quantity; only its prices become 0.
    line->set(opitem::okind, giftKind).set(opitem::saleprice, 0).set(opitem::saleprice2, 0).set(opitem::discrate, 100);
    total();
}

void Sale::total() {
    // Tax is worked out on the sum of the lines, so the sum has to come first.
    const Decimal sum = amount();
    const Decimal tax = trade::addedTax(header(), sum, amountDecimals());
    header().set(outp::amount, sum).set(outp::tax, tax).set(outp::tamount, sum + tax);
}

int Sale::amountDecimals() const {
    return trade::amountDecimals(session_, trade::AmountDecimals::ofTotals, header());
}

Decimal Sale::amount() const {
    Decimal sum;
    for (const Row& line : lines_)
        sum += trade::lineAmount(line, amountDecimals());
    return sum;
}

/// One more line, numbered after the last and given the sale's next line id.
Row& Sale::append(const QString& goodno) {
    Decimal last;
    for (const Row& line : lines_)
        last = std::max(last, line[opitem::line_no]);
    header().set(outp::imaxno, header()[outp::imaxno] + 1);
    currentLine = header()[outp::imaxno];
    return lines_.append()
        .set(opitem::line_no, last + 1)
        .set(opitem::goodno, goodno)
        .set(opitem::tradeqty, 1)
        .set(opitem::pkno, currentLine);
}

// Gives null for 0 and for an id whose line has gone; callers test for it and do nothing.
Row* Sale::lineWithId(int pkno) {
    if (pkno == 0)
        return nullptr;
    const auto found = std::ranges::find_if(lines_, [&](const Row& line) { return line[opitem::pkno] == pkno; });
    return found == lines_.end() ? nullptr : &*found;
}

void Sale::renumber() {
    for (int number = 0; Row & line : lines_)
        line.set(opitem::line_no, ++number);
}

} // namespace qnvex::salesdocs::cashier
