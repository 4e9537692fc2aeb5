#include "core/lookup/lookup.h"
#include "core/settings/operation.h"
#include "purchasing/orders/order_form.h"
#include "purchasing/requisitions/requisition_form.h"
#include "schema/tables/goods.h"
#include "schema/tables/poitem.h"
#include "schema/tables/prepo.h"
#include "trade/form/line_cells.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::purchasing {

Item RequisitionForm::lineColumns() {
    std::vector<Field> columns{
        goodsCell(),
        trade::goodsNameCell(*this, "貨   品   名   稱", "preitemrem"),
        field(poitem::shipdate, "預訂交期").onEnter([this](Entry& at) { takeEarlierDate(at.row); }),
        quantityCell(),
        trade::unitCell(),
        priceCell(),
        trade::amountCell(*this, "總       價"),
    };
    // The site's own columns, as many of the six as setting a:107 shows.
    const int shown = settings[setting::requisitionCustomColumns];
    const ColumnDef userFields[] = {poitem::udcname1, poitem::udcname2, poitem::udcname3,
                                    poitem::udcname4, poitem::udcname5, poitem::udcname6};
    for (int i = 0; i < int(std::size(userFields)); ++i)
        columns.push_back(field(userFields[i], QString("自訂欄位%1").arg(i + 1)).width(10).shownIf(i < shown));
    return trade::lineGridOf(*this, {.columns = columns});
}

Field RequisitionForm::goodsCell() {
    return trade::goodsCell(*this, "貨 品 代 號")
        .onEnter([this](Entry& at) { numberLine(at.row); })
        .onRightClick([this](Entry& at) { pickSuppliersGoods(*this, at.row); });
}

Field RequisitionForm::quantityCell() {
    return trade::quantityCell(*this, poitem::tradeqty, "數      量", "getpoqty")
        .onEnter([this](Entry& at) { takeGoodsUnits(at.row); })
        .onRightClick([this](Entry& at) {
            if (editLineIn("getpoqty", at.row))
                subtotal();
        });
}

/// An unpriced line starts at the goods' cost.
Field RequisitionForm::priceCell() {
    return field(poitem::saleprice, "單      價")
        .price()
        .onEnter([this](Entry& at) {
            if (at.row[poitem::saleprice] == 0)
                priceAtCost(at.row);
        })
        .onLeave([this] { subtotal(); });
}

/// A line's number is given once, when its goods cell is first entered, and a line that stays blank keeps it used.
void RequisitionForm::numberLine(Row& line) {
    if (line[poitem::line_no] != 0)
        return;
    const int next = get(prepo::imaxno) + 1;
    set(prepo::imaxno, next);
    line.set(poitem::line_no, next);
}

/// Lines are mostly delivered together, so a line's date starts as that of the line above.
void RequisitionForm::takeEarlierDate(Row& line) {
    const int index = lineGrid().lineIndex();
    if (line[poitem::shipdate].isEmpty() && index > 0 && index < items.size())
        line.set(poitem::shipdate, items[index - 1][poitem::shipdate]);
}

void RequisitionForm::takeGoodsUnits(Row& line) {
    trade::takeUnits(line, trade::storedGoods(store, line[poitem::goodno]));
}

void RequisitionForm::priceAtCost(Row& line) {
    line.set(poitem::saleprice, getfldname(store, goods::cost, goods::goodno, line[poitem::goodno]));
}

} // namespace qnvex::purchasing
