#include "core/lookup/lookup.h"
#include "masterdata/references.h"
#include "schema/tables/currency.h"
#include "schema/tables/goods.h"
#include "schema/tables/insitem.h"
#include "schema/tables/sup.h"
#include "stockdocs/receipts/receipt_form.h"
#include "trade/form/line_cells.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::stockdocs {
namespace {

/// The currencies, each shown with its rate.
Options currenciesWithRates(Session& session) {
    Options list;
    for (const Row& currency : session.store.fetch(from(currency::table).orderBy({currency::curtype})))
        list.push_back({currency[currency::curtype], currency[currency::exrate].toFixed(currency::exrate.decimals)});
    return list;
}

} // namespace

Item ReceiptForm::lineColumns() {
    const auto name = [](Entry& at) { return trade::goodsText(at.session, at.row[insitem::goodno]); };
    // A cost that was typed or brought in stays while the goods stay the same.
    const auto takeCost = [this](Entry& at) { at.row.set(insitem::cost, goodsCost(store, at.row[insitem::goodno])); };
    const bool counterpart = showsCounterpart();
    std::vector<Field> columns{
        lineNumber(insitem::line_no),
        trade::plainGoodsCell(*this, "貨品代號").onChange(takeCost),
        computed(goods::goodname, "貨品名稱", name).wide().tip("按右鍵輸入明細批號").onRightClick([this](Entry& at) {
            openLotDetails(at);
        }),
        field(insitem::tradeqty, "數量").quantity(),
        trade::unitCell(),
        key(insitem::stno, "庫別", refer::warehouse),
        field(insitem::tradeno, "備貨單號"),
        field(insitem::pclsdate, "完成日期"),
        check(insitem::endmark, "完工"),
        field(insitem::grem, "說明").width(16),
        field(insitem::cost, "成本").price(),
        key(insitem::supno, "廠商代號", refer::supplier).shownIf(counterpart),
        lookedUp(sup::supname, "廠商名稱", insitem::supno).width(14).shownIf(counterpart),
        combo(insitem::curtype, "幣別", currenciesWithRates).shownIf(counterpart),
        field(insitem::saleprice, "應付單價").price().shownIf(counterpart),
    };
    return trade::lineGridOf(*this, {.columns = columns});
}

/// The lot, its dates and the line's remark, in any mode: the dialog lets them change only while editing.
void ReceiptForm::openLotDetails(Entry& at) {
    ask("insitemrem", {.key = at.row[insitem::stno], .record = &at.row});
    lineGrid().goTo(insitem::tradeqty);
}

} // namespace qnvex::stockdocs
