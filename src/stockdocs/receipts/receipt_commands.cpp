#include "core/output/gathering.h"
#include "core/settings/operation.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/smop.h"
#include "stockdocs/receipts/receipt_form.h"
#include "stockdocs/refusals.h"
#include "trade/form/barcode_entry.h"
#include "trade/form/fills.h"
#include "trade/form/header_fields.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::stockdocs {
namespace {

using trade::Fill;
using trade::storedGoods;

/// What a line brought in from the goods takes of them besides its units: the supplier and the cost.
void takeGoods(Store& store, Row& line) {
    const Row record = storedGoods(store, line[insitem::goodno]);
    line.set(insitem::supno, record[goods::supno]).set(insitem::cost, record[goods::cost]).set(insitem::saleprice, 0);
}

} // namespace

Item ReceiptForm::commands() {
    const auto fromGoods = [this](Row& line) { takeGoods(store, line); };
    const auto printLabels = [this] {
        trade::requireBrowsing(*this);
        ask("plabelg2", {.key = recordKey(), .options = {{"source", "INS"}}});
    };
    return beside({
        keyHint("F6"),
        trade::batchFillButton(*this, "ogoodadd", {.complete = fromGoods, .spareLines = true}),
        trade::categoryFillButton(*this, fromGoods),
        trade::sizeColourFillButton(
            *this, [this](Row& line) { line.set(insitem::cost, goodsCost(store, line[insitem::goodno])); },
            trade::Repriced::everyLine),
        button("代批號",
               [this] {
                   if (!trade::chooseLotOfCurrentLine(*this, lineLot()))
                       bringLines("smplotadd");
               })
            .named("smplotadd")
            .hotKey('L')
            .tip("提供整批批號之資料代入")
            .whileEditing(),
        button("盤點機匯入", [this] { bringLines("chkinstin"); })
            .named("chkinstin")
            .hotKey('T')
            .icon(Icon::importData)
            .whileEditing(),
        button("印條碼", printLabels).hotKey('Q').needsForm("plabelg2"),
        gap(),
    });
}

/// Goods come into the line's own warehouse; 代批號 on a line of goods gives it one of the lots held there.
trade::LineLot ReceiptForm::lineLot() {
    return {.lotno = insitem::lotno, .warehouse = [](const Row& line) { return line[insitem::stno]; }};
}

Item ReceiptForm::barcodeEntry() {
    return trade::BarcodeEntry{.quantityCaption = "入庫數量",
                               .correctCaption = "修改數量",
                               .endCaption = "結束輸入",
                               .showsLot = true,
                               .partner = instock::deptno,
                               .scan = [this](const QString& text) { return scan(text); }};
}

/// One scan: a goods code or barcode, or with 2:393 a lot, which names its goods and warehouse where it is in stock.
int ReceiptForm::scan(const QString& text) {
    const bool byLot = settings[setting::scanLotNumbers];
    QString code, lot, warehouse;
    if (byLot) {
        lot = insitem::lotno.fit(text).toText();
        const Row held = store.firstOrBlank(from(bgoods::table).where(bgoods::lotno == lot));
        code = held[bgoods::goodno];
        warehouse = held[bgoods::stno];
    } else {
        const QString typed = insitem::goodno.fit(text.left(25)).toText().trimmed();
        code =
            store.any(from(goods::table).where(goods::goodno == typed)) ? typed : trade::goodsWithBarcode(store, typed);
        if (code.isEmpty())
            throw Refusal(refusals::noSuchGoodsCode);
    }
    const auto isScanned = [&](const Row& line) {
        if (byLot && code.isEmpty())
            return line[insitem::lotno] == lot;
        return line[insitem::goodno] == code && (!byLot || line[insitem::lotno] == lot);
    };
    auto line = std::ranges::find_if(items, isScanned);
    if (line == items.end()) {
        Row& added = items.append()
                         .set(insitem::goodno, code)
                         .set(insitem::cost, goodsCost(store, code))
                         .set(insitem::lotno, lot)
                         .set(insitem::stno, warehouse);
        trade::takeUnits(added, storedGoods(store, code));
        line = items.end() - 1;
    }
    line->add(insitem::tradeqty, 1);
    return int(line - items.begin());
}

/// Further lines from a dialog that hands back goods, quantities and lots: each without a cost takes the goods'.
void ReceiptForm::bringLines(const char* dialog) {
    trade::requireEditing(*this);
    const auto chosen = ask(dialog);
    if (!chosen || chosen->rows.empty())
        return;
    trade::bringIn(*this, chosen->rows, {.complete = [this](Row& line) {
        trade::takeUnits(line, storedGoods(store, line[insitem::goodno]));
        if (line[insitem::cost] == 0)
            line.set(insitem::cost, goodsCost(store, line[insitem::goodno]));
    }});
}

/// 領料資料代入: the lines of the issue named in the header, in the way chosen, in place of the receipt's lines.
void ReceiptForm::copyIssue() {
    trade::requireEditing(*this);
    const auto chosen = ask("getsmop");
    if (!chosen || chosen->rows.empty())
        return;
    const QString issue = get(instock::smopno);
    const WorkTable lines = issueLinesFor(store, issue, chosen->rows[0].value("way").to<int>());
    trade::bringIn(*this, lines,
                   {.lines = Fill::Lines::replace,
                    .spareLines = true,
                    .whenEmpty = refusals::nothingToFill,
                    .replaceQuestion = "此入庫單已有資料,是否刪除重新抓入"});
    const Row source = firstLiveOrCarried(store, smop::table, smop::smopno == issue).value_or(Row(smop::table));
    set(instock::deptno, source[smop::deptno]);
    set(instock::remark, instock::remark.fit(source[smop::rem]));
    lineGrid().select(0);
    moveTo(instock::smopno);
}

} // namespace qnvex::stockdocs
