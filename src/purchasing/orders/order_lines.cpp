/*
 * Lays out the order's line grid and makes its cells fill one another. Entering the goods cell
 * numbers the line and leaving it prices the line, while entering the quantity cell takes the
 * units of the goods. Right-clicks and double-clicks open pickers that write into the same row.
 * Steps that change a price or quantity here end in subtotal(), so that the header's amounts
 * follow the lines.
 */
#include "core/lookup/lookup.h"
#include "core/settings/operation.h"
#include "purchasing/orders/order_form.h"
#include "schema/tables/goods.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/sitem.h"
#include "trade/amounts/totals.h"
#include "trade/amounts/units.h"
#include "trade/form/line_cells.h"
#include "trade/lines/line_defaults.h"
#include "trade/prices/purchase_price.h"

namespace qnvex::purchasing {

Item PurchaseOrderForm::lineColumns() {
    std::vector<Field> columns{
        goodsCell(),
        trade::goodsNameCell(*this, "貨   品   名   稱", "pitemrem"),
        field(pitem::shipdate, "預訂交期"),
        quantityCell(),
        trade::unitOrSupplierCell(*this),
        field(pitem::saleprice, "單      價").price().onLeave([this] { subtotal(); }),
        trade::amountCell(*this, "總       價"),
    };
    // These cells are added under either setting and only hidden when lines do not name their own
    // order.
    std::ranges::move(customerOrderCells(), std::back_inserter(columns));
    return trade::lineGridOf(*this, {.columns = columns});
}

Field PurchaseOrderForm::goodsCell() {
    return trade::goodsCell(*this, "貨 品 代 號")
        .onEnter([this](Entry& at) { numberLine(at.row); })
        .onRightClick([this](Entry& at) { pickSuppliersGoods(*this, at.row); })
        .onLeave([this](Entry& at) {
            // The price has to be in the line before the subtotal is taken, or the new line would
            // count with a price of 0.
            priceByDefault(at.row);
            subtotal();
        });
}

Field PurchaseOrderForm::quantityCell() {
    return trade::quantityCell(*this, pitem::tradeqty, "數      量", "getpoqty")
        .onEnter([this](Entry& at) { takeGoodsUnits(at.row); })
        .onRightClick([this](Entry& at) { calculateQuantity(at.row); });
}

/// The customer-order line that a line serves, shown where each line may serve its own (5:374).
std::vector<Field> PurchaseOrderForm::customerOrderCells() {
    // When hidden, the order number of each line is still filled: prepare() writes the header's
    // customer order into it.
    const bool shown = settings[setting::purchaseOrderLinesNameOrder];
    return {
        key(pitem::salcno, "訂單單號", {sitem::salcno})
            .skipped()
            .shownIf(shown)
            .tip("按滑鼠左鍵二下可選擇訂單明細;按右鍵可選擇本貨品的訂單明細")
            .onDoubleClick([this](Entry& at) { takeCustomerOrderLine("seeksi3", at.row); })
            .onRightClick([this](Entry& at) { takeCustomerOrderLine("seeksi4", at.row); }),
        field(pitem::pshipdate, "客戶預交期").skipped().shownIf(shown),
    };
}

/// A line's number is given once, when its goods cell is first entered.
void PurchaseOrderForm::numberLine(Row& line) {
    if (line[pitem::line_no] != 0)
        return;
    // The header keeps the highest number given so far, so with 7 there the next line gets 8 and
    // the header then holds 8. Counting from the header rather than from the lines keeps the
    // number of a removed line from being given again.
    const int next = get(po::imaxno) + 1;
    set(po::imaxno, next);
    line.set(pitem::line_no, next);
}

void PurchaseOrderForm::takeGoodsUnits(Row& line) {
    if (trade::hasGoods(line))
        trade::takeUnits(line, trade::storedGoods(store, line[pitem::goodno]));
}

// A price of 0 means none yet, so any other price, typed or brought in, is kept. The rule reads
// the supplier and exchange rate from the header, which is why fills set the currency before they
// price lines.
void PurchaseOrderForm::priceByDefault(Row& line) {
    if (!trade::hasGoods(line) || line[pitem::saleprice] != 0)
        return;
    line.set(pitem::saleprice,
             trade::purchasePrice(store, trade::purchaseOrderPriceRule(settings), get(po::supno), get(po::exrate),
                                  trade::storedGoods(store, line[pitem::goodno]), decimals.price));
}

/// An open line of a customer order: what is still to be bought of it, and its delivery date. `seeksi4` offers the
/// lines of the line's own goods.
void PurchaseOrderForm::takeCustomerOrderLine(const QString& picker, Row& line) {
    if (!isEditing())
        return;
    const auto chosen = ask(picker, {.key = line[pitem::goodno]});
    if (!chosen || chosen->rows.empty())
        return;
    const Row& open = chosen->rows[0];
    // With 100 ordered and 60 already bought, the line takes a quantity of 40.
    line.set(pitem::salcno, open[sitem::salcno])
        .set(pitem::tradeqty, open[sitem::tradeqty] - open[sitem::poqty])
        .set(pitem::pshipdate, open[sitem::shipdate]);
    // `seeksi4` was asked with this line's goods, so only the other picker can bring in different
    // ones. The code is set before pricing, which needs the goods.
    if (picker == "seeksi3")
        line.set(pitem::goodno, open[sitem::goodno]);
    priceByDefault(line);
    subtotal();
}

void PurchaseOrderForm::calculateQuantity(Row& line) {
    if (!isEditing())
        return;
    editLineIn("getpoqty", line);
    // The dialog works on the row itself, so the totals are taken again afterwards, whatever was
    // changed in it.
    subtotal();
}

} // namespace qnvex::purchasing
