/*
 * Lays out the line grid of the full sales slip and says what happens when the cursor enters or
 * leaves a cell or the mouse is clicked in it. Leaving the goods cell fills prices, cost and units
 * from the goods; the quantity and price cells then refine them. The handlers lean on shared
 * pricing methods such as takeQuantity() and priceFromDiscount(), which call subtotal() so that
 * the header follows the grid. Double and right clicks open windows for orders, stock, price tiers
 * and calculators.
 */
#include "core/lookup/lookup.h"
#include "core/settings/cost.h"
#include "core/settings/links.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/system.h"
#include "salesdocs/refusals.h"
#include "salesdocs/slips/slip_form.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/sitem.h"
#include "schema/views.h"
#include "trade/amounts/units.h"
#include "trade/form/line_cells.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::salesdocs {

Item SlipForm::lineColumns() {
    // The order matters. A refusal comes before anything is filled. The former goods' values go
    // before new ones are sought, because a standard price or formula already in the line is
    // normally kept. A promotion comes after both, since it starts from the price that the line
    // has reached.
    const auto enterGoods = [this](Entry& at) {
        const QString former = at.before.toText();
        const bool entered = at.changed && trade::hasGoods(at.row);
        if (entered)
            refuseUnsold(at.row);
        // An empty former code means a line just begun, with nothing to forget. Typing the same
        // code again keeps its prices.
        if (!former.isEmpty() && former != at.row[opitem::goodno])
            forgetFormerGoods(at.row);
        priceEnteredGoods(at.row);
        takeGoodsDefaults(at.row, trade::pricing::gridDefault);
        if (entered)
            promote(at.row);
        // A line whose quantity is still 0 waits until takeQuantity() settles it. When the goods
        // are changed on a line of 5, the price is settled here at once.
        if (at.row[opitem::tradeqty] != 0)
            settlePrice(at.row);
    };
    const auto editDetails = [this](Entry& at) {
        ask("opitemrem3", {.key = get(outp::stno), .record = &at.row});
        if (!isEditing())
            return;
        priceEnteredGoods(at.row);
        subtotal();
    };
    const auto showStock = [this](Entry& at) {
        ask("lookgsqty",
            {.rows = store.fetch(rowsWith({{dgoods::goodno, at.row[opitem::goodno]}}).orderBy({dgoods::stno}))});
    };
    std::vector<Field> columns{
        lineNumber(opitem::line_no),
        orderCell(),
        trade::goodsCell(*this, "貨品代號").onLeave(enterGoods),
        trade::goodsNameCell(*this, "貨品名稱", "opitemrem3").onRightClick(editDetails),
        trade::unitCell().onDoubleClick(showStock),
        quantityCell(),
    };
    std::ranges::move(priceCells(), std::back_inserter(columns));
    std::ranges::move(furtherCells(), std::back_inserter(columns));
    // The grid leaves memos out of a copied line.
    const auto copyNotes = [this](Entry& at) {
        if (trade::hasGoods(at.row))
            at.row.copyFrom(lineGrid().line(), {opitem::rem1});
    };
    return trade::lineGridOf(*this, {.columns = columns, .copyFollowsLastNumber = true, .onNewLine = copyNotes});
}

Field SlipForm::orderCell() {
    return key(opitem::salcno, "訂單單號", {sitem::salcno})
        .skipped()
        .onDoubleClick([this](Entry& at) { takeOrderLine(at.row); })
        .onRightClick([this](Entry& at) { ask("getshipdate", {.record = &at.row}); });
}

Field SlipForm::quantityCell() {
    const auto enter = [this](Entry& at) {
        takeGoodsDefaults(at.row, trade::pricing::enteringQuantity);
        if (!settings[setting::salesShowsStockBox] || !trade::hasGoods(at.row))
            return;
        const Row item = trade::storedGoods(store, at.row[opitem::goodno]);
        prompter.inform(QString("目前庫存:%1\n\n安全庫存:%2")
                            .arg(item[goods::quantity].toFixed(decimals.quantity), 14)
                            .arg(item[goods::safeqty].toFixed(decimals.quantity), 14));
    };
    return field(opitem::tradeqty, "銷貨數量")
        .quantity()
        .onEnter(enter)
        .onLeave([this](Entry& at) {
            takeQuantity(at.row);
            // Last, since the add-on's line may move the lines in memory.
            if (at.changed && trade::hasGoods(at.row))
                offerAddOn(at.row[opitem::goodno]);
        })
        .onRightClick([this](Entry& at) { calculateQuantity(at.row); })
        .onDoubleClick([this](Entry& at) {
            if (settings[setting::secondQuantityUnit] != 0)
                editLineIn("getosqty", at.row);
        });
}

std::vector<Field> SlipForm::priceCells() {
    // priceFromDiscount() fills a price only where it is 0 and the line is no gift. A new discount
    // on a line already priced at 80 therefore leaves the 80, and the line is only converted and
    // summed.
    const auto fillPrice = [this](Entry& at) {
        // Enter passes these cells on every line, and a long slip must not be added up for nothing.
        if (at.changed || at.row[opitem::saleprice] == 0)
            priceFromDiscount(at.row);
    };
    const auto pickTier = [this](Entry& at) {
        const WorkTable tiers =
            store.fetch(rowsWith({{cgitem::ctmno, get(outp::ctmno)}, {cgitem::goodno, at.row[opitem::goodno]}})
                            .orderBy({cgitem::maxqty}));
        const auto chosen = isEditing() && !tiers.empty() ? ask("lookcgprice", {.rows = tiers}) : std::nullopt;
        if (!chosen)
            return;
        // The rate and the standard price must both be in the line before discountedPrice() reads
        // it. Unlike fillPrice, this replaces a price that is already there.
        at.row.set(opitem::discrate, chosen->rows[0][cgitem::corate]).copyFrom(chosen->rows[0], {cgitem::saleprice2});
        at.row.set(opitem::saleprice, trade::discountedPrice(at.row, decimals.price));
        subtotal();
    };
    // Recent prices can be looked at outside editing but are taken over only in it. There is no
    // subtotal() here because takePrice calls it when the cursor leaves the cell.
    const auto pickRecent = [this](Entry& at) {
        const auto chosen = ask("lookprice", {.rows = recentSales(store, get(outp::ctmno), at.row[opitem::goodno])});
        if (isEditing() && chosen && !chosen->rows.empty())
            at.row.copyFrom(chosen->rows[0], {opitem::saleprice});
    };
    const auto takePrice = [this](Entry& at) {
        trade::convertPrice(session, at.row);
        subtotal();
        if (at.row[opitem::discrate] == 0)
            trade::deriveDiscount(at.row);
        // Only a warning, given after the total is made: a price of 90 against a cost of 100
        // brings the message, 100 against 100 does not, and the price stands either way.
        if (settings[setting::warnPriceBelowCost] && at.row[opitem::saleprice] < at.row[opitem::cost])
            prompter.inform("銷貨價低於單位成本");
    };
    Field discount = field(opitem::discrate, "折數%").decimals(settings[setting::discountDecimals]).width(6);
    // A discount that starts at 100 has priced the line before the cursor gets to it.
    discount.isSkipped = settings[setting::zeroDiscountMeansFull];
    return {
        field(opitem::saleprice2, "標準售價").price().skipped().shownIf(seesPrices()).onLeave(fillPrice),
        std::move(discount).shownIf(seesPrices()).onLeave(fillPrice).onDoubleClick(pickTier),
        field(opitem::saleprice, "單     價")
            .price()
            .shownIf(seesPrices())
            .tip("按滑鼠右鍵可輸入此貨品折數;按划鼠左鍵二下可瀏覽最近售價")
            .onLeave(takePrice)
            .onDoubleClick(pickRecent)
            .onRightClick([this](Entry& at) { calculatePrice(at.row); }),
        trade::amountCell(*this, "總     價"),
    };
}

std::vector<Field> SlipForm::furtherCells() {
    constexpr int editable = 2;
    // 0 hides the customer's goods code, 2 shows it and lets it be typed, and another value, such
    // as 1, shows it locked. takeQuantity() can fill an empty code in both visible cases.
    const int customerCodes = settings[setting::salesCustomerGoodsColumn];
    const bool inSalesUnits = settings[setting::secondQuantityUnit] != 0;
    return {
        // The line's lot, which goods that several lots hold must name: Enter stops in it, and 代批號 fills it.
        trade::lotCell(*this, opitem::lotno, [this](const Row&) { return get(outp::stno); }),
        field(opitem::cost, "單位成本").price().shownIf(settings[setting::salesShowsUnitCost] && session.seesCosts()),
        field(opitem::ctmgno, "客戶貨號").width(12).shownIf(customerCodes != 0).enabledIf(customerCodes == editable),
        field(opitem::wtradeqty, "銷售數量").quantity().skipped().shownIf(inSalesUnits),
        field(opitem::wunit, "銷售單位").skipped().shownIf(inSalesUnits),
        field(opitem::wsaleprice, "銷售單價").price().skipped().shownIf(inSalesUnits && seesPrices()),
        field(opitem::subqty, "子數量")
            .quantity()
            .skipped()
            .shownIf(settings[setting::subQuantityUnit] != 0)
            .onRightClick([this, inSalesUnits](Entry& at) {
                if (inSalesUnits)
                    editLineIn("getsubqty", at.row);
            }),
        field(opitem::recpno, "發票號碼").skipped().shownIf(settings[setting::salesLinesShowInvoiceNumber]),
        field(opitem::inpdate, "補貨日期").skipped(),
    };
}

// Fills the line from an open order line that the clerk picks. The checks come before the line is
// touched, so a refusal leaves it as it was. Backing out of the window moves the cursor and
// changes nothing else.
void SlipForm::takeOrderLine(Row& line) {
    if (!isEditing())
        return;
    if (get(outp::ctmno).isEmpty())
        throw Refusal("請輸入客戶代號");
    // The list by goods needs a code to search for, so a line still without goods falls back to
    // the other list even when the setting is on.
    const bool byGoods = settings[setting::unshippedOrdersByGoods] && trade::hasGoods(line);
    const Source open = byGoods ? views::sitem2_sv : views::sitem_sv;
    auto chosen =
        ask(byGoods ? "seeksi2" : "seeksi", {.rows = store.fetch(open.query(session, get(outp::ctmno), &line))});
    if (chosen && !chosen->rows.empty()) {
        Row& ordered = chosen->rows[0];
        if (!hasCurrencyOf(ordered))
            throw Refusal(refusals::saleOtherCurrency);
        // Rounded and adjusted in the picked row first, so that the copy below brings the final
        // figures. With two price decimals, 12.346 arrives as 12.35.
        ordered.set(sitem::saleprice, ordered[sitem::saleprice].rounded(decimals.price));
        leaveUnshipped(ordered, decimals);
        line.copyFrom(ordered).copyFrom(trade::storedGoods(store, ordered[sitem::goodno]), {goods::cobmk});
        subtotal();
    }
    lineGrid().goTo(opitem::goodno);
}

// Method 0 opens getoqty, 2 opens getoqtyf, and another value getoqtyw. Where prices are worked
// out by multiplication, only method 2 is let through: a line has one calfun, and formulaFor()
// gives it the quantity formula when the method is 1, which leaves none for the price.
void SlipForm::calculateQuantity(Row& line) {
    constexpr int byExpression = 2;
    const int method = settings[setting::quantityEntryWindow];
    if (method != byExpression && settings[setting::priceByMultiplication])
        throw Refusal("使用單價相乘式,不可同時使用數量計算輔助視窗!");
    editLineIn(method == byExpression ? "getoqtyf" : method == 0 ? "getoqty" : "getoqtyw", line);
}

void SlipForm::calculatePrice(Row& line) {
    using Use = trade::PriceOptions::Use;
    if (!settings[setting::priceByMultiplication]) {
        editLineIn("getprice", line);
        return;
    }
    // The multiplying window starts from a standard price worked out afresh for the slip's
    // customer, not from the line's saleprice2. The setting alone decides whether dealer levels
    // count.
    const trade::PriceOptions base{.dealerLevels =
                                       settings[setting::multiplicationTakesDealerPrice] ? Use::always : Use::never,
                                   .listBeyondHighestLevel = true};
    editLineIn("getpricew", line, trade::standardPriceOf(session, questionFor(line), base).toString());
}

} // namespace qnvex::salesdocs
