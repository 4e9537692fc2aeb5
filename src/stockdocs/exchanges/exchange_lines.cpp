#include "core/settings/sizes_and_colours.h"
#include "masterdata/references.h"
#include "schema/tables/chitem.h"
#include "schema/tables/goods.h"
#include "stockdocs/exchanges/exchange_form.h"
#include "stockdocs/terminal_import/terminal_import.h"
#include "trade/form/fills.h"
#include "trade/form/header_fields.h"
#include "trade/form/line_cells.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::stockdocs {

using trade::Fill;

Item ExchangeForm::lineColumns() {
    const auto name = [](Entry& at) { return trade::goodsText(at.session, at.row[chitem::goodno]); };
    // The lot is chosen here too, with its dates, in any mode, and changes only while editing.
    const auto details = [this](Entry& at) {
        ask("chitemrem", {.key = at.row[chitem::stno], .record = &at.row});
        lineGrid().goTo(chitem::tradeqty);
    };
    return trade::lineGridOf(
        *this, {.columns = {
                    check(chitem::inmark, "換入"),
                    check(chitem::outmark, "換出"),
                    trade::plainGoodsCell(*this, "貨品代號"),
                    computed(goods::goodname, "貨品名稱", name).wide().tip("按右鍵輸入明細批號").onRightClick(details),
                    field(chitem::tradeqty, "數    量").quantity(),
                    trade::unitCell(),
                    combo(chitem::stno, "庫  別", refer::warehouses).listedOnly(),
                    trade::lotCell(*this, lineLot()),
                    field(chitem::desc2, "說            明").width(20),
                }});
}

/// Each line in and out of a warehouse of its own.
trade::LineLot ExchangeForm::lineLot() {
    return {.lotno = chitem::lotno, .warehouse = [](const Row& line) { return line[chitem::stno]; }};
}

Item ExchangeForm::commands() {
    const auto withDescription = [this](Row& line) {
        line.set(chitem::desc2, chitem::desc2.fit(trade::storedGoods(store, line[chitem::goodno])[goods::desc2]))
            .set(chitem::tradeqty, 0);
    };
    // The sizes typed in the grid replace the lines, or add to those of the same goods, as 7:377 says.
    const auto bySizes = [this] {
        trade::requireEditing(*this);
        const auto matrix = ask("addsizecolor2");
        if (!matrix || matrix->rows.empty())
            return;
        trade::bringIn(*this, matrix->rows,
                       {settings[setting::sizeEntryReplacesLines] ? Fill::Lines::replace : Fill::Lines::merge});
    };
    // The line under the cursor takes a lot of its goods; on a line without goods, the lots of every warehouse come
    // in, each line in its lot's warehouse.
    const auto byLots = [this] {
        trade::requireEditing(*this);
        if (trade::chooseLotOfCurrentLine(*this, lineLot()))
            return;
        const auto chosen = ask("smplotadd");
        if (!chosen || chosen->rows.empty())
            return;
        trade::bringIn(*this, chosen->rows, {.complete = [this](Row& line) {
            trade::takeUnits(line, trade::storedGoods(store, line[chitem::goodno]));
        }});
        lineGrid().select(0);
    };
    return beside({
        keyHint("F6"),
        trade::batchFillButton(*this, "ogoodadd", {.spareLines = true}),
        trade::categoryFillButton(*this, withDescription),
        button("尺寸色盤", bySizes).named("addsizecolor2").hotKey('F').tip("按此鈕可依尺寸色盤整批帶入").whileEditing(),
        terminalImportButton(*this, "chkchgin").tip("刷條碼或按快速鍵Alt+B").hotKey('B'),
        button("代批號", byLots)
            .named("smplotadd")
            .hotKey('L')
            .tip("提供整批批號之資料代入")
            .whileEditing()
            .needsForm("smplotadd"),
        gap(),
    });
}

} // namespace qnvex::stockdocs
