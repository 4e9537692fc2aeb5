#include "masterdata/references.h"
#include "schema/tables/goods.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "stockdocs/lending_returns/return_form.h"
#include "trade/form/line_cells.h"
#include "trade/lending/lent_lines.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::stockdocs {

Item LendingReturnForm::lineColumns() {
    const auto name = [](Entry& at) { return trade::goodsText(at.session, at.row[retitem::goodno]); };
    // The lent line as it is stored now: while a stored slip is edited, what it returned is no longer out.
    const auto lentLine = [this](Entry& at) {
        return trade::lentOrNothing(store, get(retbor::otradeno), at.row[retitem::bpkno]);
    };
    // What is left of the lent line after this return, which the line keeps.
    const auto keepRest = [](Entry& at) {
        at.row.set(retitem::retqty, at.row[retitem::tradeqty] - at.row[retitem::returqty]);
    };
    const std::vector<Field> columns{
        trade::plainGoodsCell(*this, "貨品代號"),
        computed(goods::goodname, "貨品名稱", name).width(16).tip("按右鍵輸入明細批號").onRightClick([this](Entry& at) {
            openLineDetails(at);
        }),
        computed(numberColumn("lent"), "借出數量", [lentLine](Entry& at) { return lentLine(at).lent; }).quantity(),
        trade::unitCell(),
        computed(numberColumn("outstanding"), "未還數量", [lentLine](Entry& at) { return lentLine(at).outstanding; })
            .quantity(),
        field(retitem::returqty, "本次還貨").quantity().onLeave(keepRest),
        field(retitem::saleprice, "單價").price(),
        field(retitem::desc2, "說        明").width(10).readOnly(),
        trade::lotCell(*this, lineLot()).width(14),
        field(retitem::bpkno, "借貨序").width(6),
    };
    return trade::lineGridOf(*this, {.columns = columns});
}

/// Goods come back into the slip's warehouse; their lot need not be there yet, and the save looks for it anywhere.
trade::LineLot LendingReturnForm::lineLot() {
    return {.lotno = retitem::lotno, .warehouse = [this](const Row&) { return get(retbor::stno); }};
}

/// The lot and remarks of a line that came from the lending slip, in any mode: the dialog lets them change only while
/// editing.
void LendingReturnForm::openLineDetails(Entry& at) {
    if (get(retbor::otradeno).isEmpty()) {
        prompter.inform("請輸入借貨單號,或改整批代入方式");
        return;
    }
    ask("retitemrem", {.key = get(retbor::stno), .record = &at.row});
    lineGrid().goTo(retitem::returqty);
}

} // namespace qnvex::stockdocs
