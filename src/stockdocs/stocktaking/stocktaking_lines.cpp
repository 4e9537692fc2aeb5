#include "core/settings/sizes_and_colours.h"
#include "masterdata/references.h"
#include "schema/tables/goods.h"
#include "schema/tables/sgitem.h"
#include "schema/tables/sgoods.h"
#include "stockdocs/refusals.h"
#include "stockdocs/stocktaking/stocktaking.h"
#include "trade/form/barcode_entry.h"
#include "trade/form/fills.h"
#include "trade/form/line_cells.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::stockdocs {
namespace {

void difference(Row& line) {
    line.set(sgitem::tradeqty, line[sgitem::factqty] - line[sgitem::baseqty]);
}

} // namespace

Item StocktakingForm::lineColumns() {
    // A count is a statement about what it counted: its book is taken again only where the line comes to count other
    // goods, another warehouse or another lot, and never includes what the slip itself had posted.
    const auto takeBook = [this](Entry& at) {
        if (at.changed)
            retakeBook(store, at.row, get(sgoods::tradeno));
    };
    // A line typed in is counted in the slip's warehouse, as the lines brought in are, until another is typed.
    const auto countGoods = [this](Entry& at) {
        if (!trade::hasGoods(at.row))
            return;
        if (at.row[sgitem::stno].isEmpty())
            at.row.set(sgitem::stno, slipWarehouse());
        if (!at.row[sgitem::stno].isEmpty())
            retakeBook(store, at.row, get(sgoods::tradeno));
    };
    const auto count = [this](Entry& at) {
        difference(at.row);
        if (at.row[sgitem::cost] == 0)
            at.row.set(sgitem::cost, countCost(session, at.row[sgitem::goodno]));
    };
    // The book is read, never typed: Enter passes it, and the count is the first quantity that a line stops at.
    return trade::lineGridOf(*this, {.columns = {
                                         trade::goodsCell(*this, "貨品代號").onChange(countGoods),
                                         lookedUp(goods::goodname, "貨品名稱", sgitem::goodno).wide(),
                                         key(sgitem::stno, "庫     別", refer::warehouse).onLeave(takeBook),
                                         field(sgitem::baseqty, "目前庫存").quantity().readOnly(),
                                         field(sgitem::factqty, "實際盤點").quantity().onLeave(count),
                                         field(sgitem::tradeqty, "盤盈(+)/虧(-)").quantity().readOnly(),
                                         field(sgitem::cost, "成  本").price().shownIf(session.seesCosts()),
                                         // A lot line counts the lot, and its book quantity is the lot's own.
                                         trade::lotCell(*this, lineLot()).width(14).onLeave(takeBook),
                                     }});
}

Item StocktakingForm::commands() {
    const auto atSlip = [this](Row& line) {
        countAtBook(store, line, slipWarehouse(), get(sgoods::tradeno));
        line.set(sgitem::cost, trade::storedGoods(store, line[sgitem::goodno])[goods::cost]);
    };
    const auto requantified = [](Row& line) { difference(line); };
    Items fills{
        trade::batchFillButton(
            *this, "ogoodadd",
            {.complete = atSlip, .whenEmpty = QString(refusals::nothingToFill), .stays = trade::hasGoods}),
        trade::categoryFillButton(*this, atSlip),
        button("尺寸色盤", [this] { bringSizes(); })
            .named("addsizecolor2")
            .hotKey('F')
            .tip("按此鈕可依尺寸色盤整批帶入")
            .whileEditing(),
        button("代批號",
               [this] {
                   if (!trade::chooseLotOfCurrentLine(*this, lineLot()))
                       bringFrom("sglotadd", {.key = slipWarehouse()});
               })
            .named("sglotadd")
            .hotKey('L')
            .tip("提供整批批號之資料代入")
            .whileEditing()
            .needsForm("sglotadd"),
        button("盤點機匯入", [this] { bringFrom("chkstockin", {}); })
            .named("chkstockin")
            .hotKey('T')
            .icon(Icon::importData)
            .tip("刷條碼或按快速鍵Alt+B")
            .whileEditing()
            .needsForm("chkstockin"),
        keyHint("F6"),
    };
    const trade::BarcodeEntry scanning{.startCaption = "刷條碼",
                                       .quantityCaption = "實盤數量",
                                       .partner = sgoods::stno,
                                       .quantity = sgitem::factqty,
                                       .scan = [this](const QString& code) { return scan(code); },
                                       .requantified = requantified};
    // The scanning panel has a row of its own, so that the buttons do not squeeze its boxes.
    return stack({beside(std::move(fills)), beside({scanning})});
}

/// A line chooses among the lots of its own warehouse, and a lot that it takes gives it the lot's book quantity. The
/// lots brought in as lines are those of the slip's warehouse.
trade::LineLot StocktakingForm::lineLot() {
    return {
        .lotno = sgitem::lotno,
        .warehouse = [this](const Row& line) { return trade::hasGoods(line) ? line[sgitem::stno] : slipWarehouse(); },
        .onFile = true,
        .taken = [this](Row& line) { retakeBook(store, line, get(sgoods::tradeno)); }};
}

/// One more piece of the goods, counted in the slip's warehouse on its first line, or on a new one.
int StocktakingForm::scan(const QString& barcode) {
    const QString code = store.value(
        goods::goodno, from(goods::table)
                           .where(goods::gbarcode == barcode || goods::goodno == barcode.left(goods::goodno.width))
                           .orderBy({goods::goodno}));
    if (code.isEmpty())
        throw Refusal(refusals::noSuchBarcode);
    const QString warehouse = slipWarehouse();
    auto line = std::ranges::find(items, code, [](const Row& held) { return held[sgitem::goodno]; });
    if (line == items.end()) {
        items.append().set(sgitem::goodno, code).set(sgitem::cost, countCost(session, code));
        line = items.end() - 1;
    }
    line->set(sgitem::stno, warehouse)
        .set(sgitem::baseqty, bookQuantity(store, code, warehouse, (*line)[sgitem::lotno], get(sgoods::tradeno)))
        .add(sgitem::factqty, 1);
    difference(*line);
    // The lines are numbered afresh from 1, and the slip's counter must stay above every number it gave.
    set(sgoods::imaxno, std::max(get(sgoods::imaxno), items.size()));
    return int(line - items.begin());
}

/// The quantities typed in the grid are the counts of the goods they name; the lines already counted keep theirs.
void StocktakingForm::bringSizes() {
    const auto matrix = ask("addsizecolor2");
    if (!matrix || matrix->rows.empty())
        return;
    lineGrid().discard();
    if (settings[setting::sizeEntryReplacesLines])
        items.removeAll();
    items.removeIf([](const Row& line) { return !trade::hasGoods(line); });
    const QString warehouse = slipWarehouse();
    for (const Row& row : matrix->rows) {
        const QString code = row[sgitem::goodno];
        auto line = std::ranges::find(items, code, [](const Row& held) { return held[sgitem::goodno]; });
        if (line == items.end()) {
            Row& made = items.append().set(sgitem::goodno, code);
            countAtBook(store, made, warehouse, get(sgoods::tradeno));
            made.set(sgitem::factqty, 0).set(sgitem::cost, countCost(session, code));
            line = items.end() - 1;
        }
        line->add(sgitem::factqty, row[sgitem::tradeqty]);
        difference(*line);
    }
    lineGrid().renumber();
    lineGrid().select(0);
}

/// Lines of lots or of a terminal's file: each at the slip's warehouse unless it names one, with the book quantity of
/// its warehouse and lot, and counted as the row's quantity says: a lot at its stock, a terminal's line as it was
/// counted.
void StocktakingForm::bringFrom(const char* dialog, Arguments given) {
    const auto chosen = ask(dialog, std::move(given));
    if (!chosen)
        return;
    const QString warehouse = slipWarehouse();
    const auto complete = [this, &warehouse](Row& line) {
        if (line[sgitem::stno].isEmpty())
            line.set(sgitem::stno, warehouse);
        line.set(sgitem::factqty, line[sgitem::tradeqty]);
        line.set(sgitem::baseqty, bookQuantity(store, line[sgitem::goodno], line[sgitem::stno], line[sgitem::lotno],
                                               get(sgoods::tradeno)));
        difference(line);
        if (line[sgitem::cost] == 0)
            line.set(sgitem::cost, countCost(session, line[sgitem::goodno]));
    };
    trade::bringIn(*this, chosen->rows, {.complete = complete, .stays = trade::hasGoods});
}

} // namespace qnvex::stockdocs
