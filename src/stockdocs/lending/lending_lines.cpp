#include "core/lookup/lookup.h"
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/goods.h"
#include "stockdocs/lending/lending_form.h"
#include "trade/form/line_cells.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::stockdocs {

Item LendingForm::lineColumns() {
    const auto name = [](Entry& at) { return trade::goodsText(at.session, at.row[britem::goodno]); };
    const auto lots = [this](Entry& at) {
        ask("britemrem", {.key = get(borrow::stno), .record = &at.row});
        lineGrid().goTo(britem::tradeqty);
    };
    // A line keeps a price that was typed or brought in.
    const auto listPrice = [this](Entry& at) {
        if (isEditing() && at.row[britem::saleprice].isZero())
            at.row.set(britem::saleprice, trade::storedGoods(store, at.row[britem::goodno])[goods::listprice]);
    };
    std::vector<Field> columns{
        trade::plainGoodsCell(*this, "貨品代號").onLeave(listPrice),
        computed(goods::goodname, "貨品名稱", name).width(16).tip("按右鍵查詢批號庫存").onRightClick(lots),
        trade::unitCell(),
        field(britem::tradeqty, "借出數量").quantity().onLeave([this] { subtotal(); }),
        field(britem::saleprice, "單價").price().onLeave([this] { subtotal(); }),
        // The note and what the returns write are typed only where a clerk goes to them.
        field(britem::desc2, "說          明").width(10).skipped(),
        field(britem::closemark, "結案").width(4).skipped(),
        field(britem::retqty, "歸還數量").quantity().readOnly(),
        field(britem::retdate, "實際歸還日").skipped(),
        trade::lotCell(*this, lineLot()),
        field(britem::pkno, "序").width(4).readOnly(),
    };
    return trade::lineGridOf(*this, {.columns = columns,
                                     .onNewLine = [this](Entry& at) { startCopy(at.row); },
                                     .onLineEntered = [this](Entry& at) { giveId(at.row); }});
}

/// Goods are lent out of the slip's warehouse, and from a lot that it holds.
trade::LineLot LendingForm::lineLot() {
    return {.lotno = britem::lotno, .warehouse = [this](const Row&) { return get(borrow::stno); }, .onFile = true};
}

/// A line has its id from the first time it is the current line; the save gives one to any still without.
void LendingForm::giveId(Row& line) {
    if (!isEditing() || line[britem::pkno] != 0)
        return;
    const int id = get(borrow::imaxno) + 1;
    set(borrow::imaxno, id);
    line.set(britem::pkno, id);
}

/// A copied line is lent anew: nothing of it is back yet, and it is a line of its own.
void LendingForm::startCopy(Row& line) {
    line.set(britem::pkno, 0).set(britem::retqty, 0).set(britem::retdate, Date());
    if (trade::hasGoods(line))
        line.set(britem::closemark, "N");
    giveId(line);
}

} // namespace qnvex::stockdocs
