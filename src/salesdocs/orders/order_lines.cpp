/*
 * Builds the full form's line grid and fills a line's cells from one another as the clerk moves
 * through them. Entering the goods cell numbers the line and leaving it asks for a price; entering
 * the quantity takes base price and units; leaving the price renews the subtotal and converts the
 * price. The handlers work on the line's own row and read customer and discount from the header.
 * Zero in a number or price cell counts as not yet filled, so the steps that fill one test for it
 * first. The packing grid shares questionFor() and pickRecentPrice().
 */
#include "core/lookup/lookup.h"
#include "core/settings/cost.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/system.h"
#include "salesdocs/orders/order_form.h"
#include "salesdocs/refusals.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "trade/amounts/units.h"
#include "trade/form/line_cells.h"
#include "trade/lines/line_defaults.h"
#include "trade/prices/price_options.h"

namespace qnvex::salesdocs {

Item OrderForm::lineColumns() {
    std::vector<Field> columns{
        goodsCell(),
        trade::goodsNameCell(*this, "貨   品   名   稱", "sitemrem"),
        field(sitem::shipdate, "預訂交期").onEnter([this](Entry& at) { takeEarlierDate(at.row); }),
        quantityCell(),
        trade::unitOrSupplierCell(*this),
        priceCell(),
        trade::amountCell(*this, "總       價"),
    };
    std::ranges::move(furtherCells(), std::back_inserter(columns));
    return trade::lineGridOf(*this, {.columns = columns});
}

Field OrderForm::goodsCell() {
    return trade::goodsCell(*this, "貨 品 代 號")
        .onEnter([this](Entry& at) { numberLine(at.row); })
        .onLeave([this](Entry& at) { priceEnteredGoods(at.row); });
}

Field OrderForm::quantityCell() {
    return trade::quantityCell(*this, sitem::tradeqty, "數      量", "getscqty")
        .tip("按滑鼠右鍵可計算數量")
        .onEnter([this](Entry& at) { takeGoodsDefaults(at.row); })
        .onLeave([this](Entry& at) { takeQuantity(at.row); })
        .onRightClick([this](Entry& at) { editLineIn("getscqty", at.row); })
        .onDoubleClick([this](Entry& at) {
            if (settings[setting::secondQuantityUnit] != 0)
                editLineIn("getosqty", at.row);
        });
}

Field OrderForm::priceCell() {
    return field(sitem::saleprice, "單      價")
        .price()
        .tip("按滑鼠右鍵可輸入貨品折數;按滑鼠左鍵二下可瀏覽最近單價")
        .onEnter([this](Entry& at) { priceEmptyCell(at.row); })
        .onLeave([this](Entry& at) { takePrice(at.row); })
        .onRightClick([this](Entry& at) {
            editLineIn("getscpri", at.row);
            // Renewed here at once, since takePrice() is not called on the way back from this
            // dialog.
            subtotal();
        })
        .onDoubleClick([this](Entry& at) { pickRecentPrice(at.row); });
}

std::vector<Field> OrderForm::furtherCells() {
    // The cells are returned in any case and settings decide only whether they are shown; the
    // three for sales units appear together.
    const bool inSalesUnits = settings[setting::secondQuantityUnit] != 0;
    const auto customerCode = [this](Entry& at) {
        return store.value(cgitem::ctmgno,
                           rowsWith({{cgitem::goodno, at.row[sitem::goodno]}, {cgitem::ctmno, get(salc::ctmno)}}));
    };
    return {
        lookedUp(goods::scqty, "訂單庫存數", sitem::goodno).quantity().shownIf(settings[setting::orderShowsOrderStock]),
        computed(cgitem::ctmgno, "客  戶  貨  號", customerCode)
            .width(12)
            .shownIf(settings[setting::orderShowsCustomerGoodsCode]),
        field(sitem::wtradeqty, "銷售數量").quantity().skipped().shownIf(inSalesUnits),
        field(sitem::wunit, "銷售單位").skipped().shownIf(inSalesUnits),
        field(sitem::wsaleprice, "銷售單價").price().skipped().shownIf(inSalesUnits),
        field(sitem::subqty, "子數量")
            .quantity()
            .skipped()
            .shownIf(settings[setting::subQuantityUnit] != 0)
            .onRightClick([this](Entry& at) { editLineIn("getsubqty", at.row); }),
    };
}

// Customer and discount are read from the header at the moment of asking, so a later change of
// either does not reach a price already written to a line.
trade::PriceQuestion OrderForm::questionFor(const Row& line) {
    return {get(salc::ctmno), line[sitem::goodno], get(salc::discrate)};
}

/// A line's number is given once, when its goods cell is first entered, and a line that stays blank keeps it used.
void OrderForm::numberLine(Row& line) {
    if (line[sitem::line_no] != 0)
        return;
    // With imaxno at 4 the line becomes number 5 and imaxno 5, so the next new line gets 6.
    // Nothing here lowers imaxno again.
    const int next = get(salc::imaxno) + 1;
    set(salc::imaxno, next);
    line.set(sitem::line_no, next);
}

/// Lines are mostly delivered together, so a line's date starts as that of the line above.
void OrderForm::takeEarlierDate(Row& line) {
    const int index = lineGrid().lineIndex();
    // The first line has none above it, and an index past the end of items is left alone. Only the
    // line directly above is read: if its date is empty, this one stays empty too.
    if (line[sitem::shipdate].isEmpty() && index > 0 && index < items.size())
        line.set(sitem::shipdate, items[index - 1][sitem::shipdate]);
}

void OrderForm::takeGoodsDefaults(Row& line) {
    if (!trade::hasGoods(line))
        return;
    // The base price is taken only while it is zero, but the units are asked for on each entry of
    // the quantity cell.
    if (line[sitem::saleprice2] == 0)
        line.set(sitem::saleprice2, trade::standardPriceOf(session, questionFor(line), trade::pricing::orderCell));
    trade::takeUnits(line, trade::storedGoods(store, line[sitem::goodno]));
}

/// A price that was typed or filled before stays, whatever goods the line has now.
void OrderForm::priceEnteredGoods(Row& line) {
    if (!trade::hasGoods(line) || line[sitem::saleprice] != 0)
        return;
    orderPrice(session, questionFor(line), trade::pricing::orderEntry).writeTo(line);
    // Pricing one line then runs the discount default over all the lines, not just this one. A
    // line that already had its price returns above and does not set this off.
    if (trade::orderPriceRule(settings) == trade::PriceRule::customerPrice && settings[setting::dealerPrices])
        fullDiscounts();
}

// Asks again where leaving the goods cell brought no price or the price was cleared since, this
// time with the cell's own options. A price of zero cannot be told from a missing one, so entering
// the cell asks anew.
void OrderForm::priceEmptyCell(Row& line) {
    if (trade::hasGoods(line) && line[sitem::saleprice] == 0)
        orderPrice(session, questionFor(line), trade::pricing::orderCell).writeTo(line);
}

/// After the subtotal that the quantity cell renews.
void OrderForm::takeQuantity(Row& line) {
    if (trade::hasGoods(line))
        trade::convertQuantity(session, line, trade::storedGoods(store, line[sitem::goodno]));
}

void OrderForm::takePrice(Row& line) {
    subtotal();
    trade::convertPrice(session, line);
    // The warning only informs and the price stays as entered. The setting and the goods are
    // tested first, so isBelowCost() is not called needlessly.
    if (settings[setting::warnPriceBelowStandardCost] && trade::hasGoods(line) && isBelowCost(store, line))
        prompter.inform(refusals::priceBelowCost);
}

/// The customer's earlier orders of the goods, which the list gathers. Closing it without a choice leaves the price.
void OrderForm::pickRecentPrice(Row& line) {
    // Outside editing the double click does nothing, so an order that is merely being viewed keeps
    // its price.
    if (!isEditing())
        return;
    const auto chosen = ask("lookscpri", {.key = get(salc::ctmno), .record = &line});
    if (chosen && !chosen->rows.empty()) {
        line.set(sitem::saleprice, chosen->rows[0][sitem::saleprice]);
        // A picked price goes through the same steps as a typed one: subtotal, conversion and the
        // cost warning.
        takePrice(line);
    }
}

void OrderForm::fullDiscounts() {
    for (Row& line : items)
        trade::defaultDiscount(settings, line);
}

} // namespace qnvex::salesdocs
