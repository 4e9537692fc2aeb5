/*
 * Builds the line grid of a transfer and keeps prices, stock warnings and totals in step with
 * typing. Leaving the goods cell prices the line through `transferPrice`; leaving the quantity
 * cell may warn of short stock and adds up the slip; leaving the price adds it up again.
 * `subtotal` is where these paths meet: it puts the lines' sum on the header and then brings the
 * tax up to date. Lots and stock are looked up in the slip's source warehouse, not in a line's
 * destination.
 */
#include "core/lookup/lookup.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "masterdata/references.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/tran.h"
#include "schema/tables/tritem.h"
#include "stockdocs/transfers/rules.h"
#include "stockdocs/transfers/transfer_form.h"
#include "trade/amounts/totals.h"
#include "trade/form/line_cells.h"
#include "trade/lines/line_defaults.h"
#include "trade/posting/stock_checks.h"

namespace qnvex::stockdocs {

Item TransferForm::lineColumns() {
    // Governs what is shown. A priced slip opened by a user who may not see prices has its price
    // columns hidden, though its lines are still priced.
    const bool priced = isPriced() && seesPrices();
    // Opens the lot details for the line under the mouse, giving the slip's source warehouse as
    // key and the row itself as record, and then puts the cursor on the quantity.
    const auto details = [this](Entry& at) {
        ask("tritemrem2", {.key = get(tran::stno), .record = &at.row});
        lineGrid().goTo(tritem::tradeqty);
    };
    const auto name = [](Entry& at) { return trade::goodsText(at.session, at.row[tritem::goodno]); };
    // The code under which this customer knows the goods. It is found by goods and customer
    // together, and the customer is read from the slip on each call.
    const auto customersCode = [this](Entry& at) {
        return getfldname(store, cgitem::ctmgno,
                          {{cgitem::goodno, at.row[tritem::goodno]}, {cgitem::ctmno, get(tran::ctmno)}});
    };
    // Fills a price that is still 0 from the standard price: 200 at 85 percent gives 170. A price
    // that is there already is not changed by a new discount.
    const auto priceFromDiscount = [this](Entry& at) {
        if (at.row[tritem::salepricea].isZero())
            at.row.set(tritem::salepricea, at.row[tritem::saleprice2] * at.row[tritem::discrate] * 0.01_d);
    };
    // The shown line totals may have decimals of their own; the slip's amounts keep the system's.
    const int shown = settings[setting::totalDecimalsRule] == 0 ? settings[setting::amountDecimals]
                                                                : settings[setting::totalDecimals];
    const auto amount = [shown](Entry& at) { return trade::lineAmount(at.row, shown, tritem::salepricea); };
    Field nameCell = computed(goods::goodname, "貨品名稱", name).tip("按右鍵輸入明細批號").onRightClick(details);
    // The priced layout needs the room for its prices.
    nameCell = priced ? std::move(nameCell).width(16) : std::move(nameCell).wide();
    // Price columns are hidden rather than left out, so the column list is the same for both
    // layouts. The one real exchange is the unit cell, which makes room for the customer's goods
    // code by setting.
    std::vector<Field> columns{
        lineNumber(tritem::line_no, "項 次").width(5),
        goodsCell(),
        std::move(nameCell),
        quantityCell(),
        settings[setting::transferShowsCustomerGoodsCode] ? computed(cgitem::ctmgno, "單位", customersCode).width(14)
                                                          : trade::unitCell(),
        key(tritem::istno, "調入庫別", refer::warehouse).shownIf(settings[setting::transferDestinationPerLine]),
        field(tritem::desc2, "說明").width(10),
        trade::lotCell(*this, lineLot()),
        field(tritem::saleprice2, "標準售價").price().shownIf(priced),
        field(tritem::discrate, "折 數%")
            .decimals(settings[setting::discountDecimals])
            .width(6)
            .shownIf(priced)
            .onLeave(priceFromDiscount),
        field(tritem::salepricea, "單      價")
            .price()
            .shownIf(priced)
            .onDoubleClick([this](Entry& at) { pickEarlierPrice(at.row); })
            .onLeave([this] { subtotal(); }),
        computed(numberColumn("lineamount"), "總        價", amount).decimals(shown).shownIf(priced),
    };
    return trade::lineGridOf(*this, {.columns = columns});
}

Field TransferForm::goodsCell() {
    return trade::goodsCell(*this, "貨品代號").onLeave([this](Entry& at) {
        // Asks `isPriced` alone, not `seesPrices`: the slip's amount must be right whoever types
        // it. A row without goods has nothing to look up.
        if (isPriced() && trade::hasGoods(at.row))
            price(at.row);
    });
}

Field TransferForm::quantityCell() {
    return field(tritem::tradeqty, "數量").quantity().onLeave([this](Entry& at) {
        // The warning is for new transfers. It comes before the sum and does not stop it.
        if (mode() == Mode::add)
            warnOfShortStock(at.row);
        if (isPriced())
            subtotal();
    });
}

/// Goods leave the slip's warehouse from a lot that it holds.
trade::LineLot TransferForm::lineLot() {
    // The warehouse is given as a function, so the lot cell sees the slip's warehouse of the
    // moment and not the one at the time the grid was built.
    return {.lotno = tritem::lotno, .warehouse = [this](const Row&) { return get(tran::stno); }, .onFile = true};
}

// Puts the answer of `transferPrice` into the line. It is also the callback of the size and colour
// fill.
void TransferForm::price(Row& line) {
    // The three parts are optional and are taken over one by one; an empty answer, as for a typed
    // price under most rules, leaves them all as they are.
    const trade::Price found = transferPrice(session, header(), line);
    if (found.price)
        line.set(tritem::salepricea, *found.price);
    if (found.standard)
        line.set(tritem::saleprice2, *found.standard);
    if (found.rate)
        line.set(tritem::discrate, *found.rate);
    // Must follow the lookup, so that the default discount is applied to the line as priced.
    trade::defaultDiscount(settings, line);
    subtotal();
}

/// A new transfer tells, as its line is typed, of a lot or a warehouse that has less than it takes: the lot by the line
/// alone, the warehouse by every line of the goods together, as a sales slip says it. The save goes ahead all the
/// same, as the setting to ship short allows.
void TransferForm::warnOfShortStock(const Row& line) {
    const QString code = line[tritem::goodno];
    // A quantity of 0 or less takes nothing out of the warehouse; the lines that `copySale` has
    // turned negative therefore raise no warning.
    const Decimal wanted = line[tritem::tradeqty];
    if (code.isEmpty() || wanted <= 0)
        return;
    const auto held = trade::stockHeld(store, get(tran::stno), code, line[tritem::lotno]);
    // The lot is judged by this line's quantity. If it falls short, the warehouse check is skipped
    // and one message is shown, not two. The stock is rounded to one decimal for the text, but
    // compared unrounded.
    if (held && wanted > *held) {
        prompter.inform("此" + code + "目前批號庫存數為" + held->rounded(1).toFixed(1) + ",不足無法調撥");
        return;
    }
    // Adds up what the slip takes of these goods over all lots. Lines of 6 and 6 against a stock
    // of 10 pass one by one, but together they take 12 and are reported. Negative lines lower the
    // sum.
    Decimal taken;
    for (const Row& other : items)
        if (other[tritem::goodno] == code)
            taken += other[tritem::tradeqty];
    const std::optional<Decimal> stock = trade::stockHeld(store, get(tran::stno), code);
    // No stock figure counts as 0 for the comparison, while the message still receives the empty
    // value.
    if (taken > stock.value_or(Decimal()))
        prompter.inform(trade::shortageText(code, stock));
}

void TransferForm::pickEarlierPrice(Row& line) {
    // A double click also reaches a slip that is merely being viewed, and that must not be
    // changed.
    if (!isEditing())
        return;
    const QString customer = get(tran::ctmno);
    // Earlier transfer lines of the same goods for the slip's customer, newest first. The join
    // brings in the customer's name, which the picker shows but the lines do not hold.
    const WorkTable earlier =
        store.fetch(from(tritem::table)
                        .leftJoin(ctm::table, ctm::ctmno == tritem::ctmno)
                        .select({tritem::tradeno, tritem::tradedate, tritem::ctmno, ctm::ctmname, tritem::salepricea,
                                 tritem::tradeqty, tritem::saleprice2, tritem::discrate})
                        .where(tritem::goodno == line[tritem::goodno] && tritem::ctmno == customer)
                        .orderBy({descending(tritem::tradedate)}));
    const auto chosen = ask("lookpricet", {.rows = earlier});
    // Just the price is taken over; the standard price and discount of the earlier line are for
    // the user to compare.
    if (chosen && !chosen->rows.empty())
        line.set(tritem::salepricea, chosen->rows[0][tritem::salepricea]);
    subtotal();
}

void TransferForm::subtotal() {
    set(tran::amount, trade::amountOf({items.begin(), items.end()}, amountDecimals(), tritem::salepricea));
    // The amount must be set before this, as the tax and total build on it. Where the tax is
    // typed, it is added as it stands; `removeTax` relies on this path when it sets a tax of its
    // own.
    settings[setting::taxIsTyped] ? addTax() : retax();
}

} // namespace qnvex::stockdocs
