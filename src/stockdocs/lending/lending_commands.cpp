/*
 * Builds the row of buttons between a lending slip's header and its lines, and copies another slip
 * into the one being edited. The buttons that fill in goods differ in how their lines get a price:
 * the list price, the list price only where there is none, or zero until the goods cell is left.
 * Copying asks for a number, confirms the replacement, then reads the lines before it touches the
 * header.
 */
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/goods.h"
#include "stockdocs/lending/lending_form.h"
#include "stockdocs/lots/lots.h"
#include "stockdocs/terminal_import/terminal_import.h"
#include "trade/form/fills.h"
#include "trade/form/header_fields.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::stockdocs {

using trade::Fill;
using trade::storedGoods;

Item LendingForm::commands() {
    const auto listPrice = [this](Row& line) {
        line.set(britem::saleprice, storedGoods(store, line[britem::goodno])[goods::listprice]);
    };
    const auto listPriceIfNone = [this, listPrice](Row& line) {
        if (line[britem::saleprice].isZero())
            listPrice(line);
    };
    // The goods picker's lines take their price as the goods cell is left.
    const auto unpriced = [](Row& line) { line.set(britem::saleprice, 0); };
    // The window edits the header in place, so the form is refreshed to show what was changed.
    const auto rental = [this] {
        ask("borrowmemo", {.record = &header()});
        refresh();
    };
    return beside({
        keyHint("F6"),
        trade::batchFillButton(*this, "ogoodadd", {.complete = unpriced, .spareLines = true}),
        trade::categoryFillButton(*this, listPrice),
        trade::sizeColourFillButton(*this, listPriceIfNone, trade::Repriced::everyLine),
        lotBatchButton(*this, "tranlotadd", borrow::stno, lineLot()),
        terminalImportButton(*this, "chkborin"),
        button("複製", [this] { copyLending(); })
            .named("borrowref")
            .hotKey('Q')
            .icon(Icon::copy)
            .tip("可選擇單一借貨代入")
            .whileEditing(),
        button("租用資料", rental).named("borrowmemo").hotKey('N'),
        gap(),
    });
}

/// 複製: the lines and the header of another lending slip, lent anew.
void LendingForm::copyLending() {
    trade::requireEditing(*this);
    const auto chosen = ask("borrowref");
    if (!chosen || chosen->rows.empty())
        return;
    const QString source = chosen->rows[0][borrow::tradeno];
    // A prompt confirmed without a number ends quietly, before the user is asked about replacing
    // anything.
    if (source.trimmed().isEmpty())
        return;
    trade::confirmReplacing(*this, "此借貨單已有資料,是否刪除重新抓入");
    // In the order of their ids, so the copy lists the lines as the source slip numbered them.
    const WorkTable lines = store.fetch(from(britem::table).where(britem::tradeno == source).orderBy({britem::pkno}));
    if (lines.empty())
        throw Refusal("此借貨單無資料");
    const Row slip = store.firstOrBlank(from(borrow::table).where(borrow::tradeno == source));
    // The slip's own number is not among the columns copied, so it stays the slip it was.
    header().copyFrom(slip,
                      {borrow::salesno, borrow::pretdate, borrow::ctmno, borrow::tradedate, borrow::stno, borrow::rem});
    // What the returns wrote is left behind and the line is marked open. Without its old id, a
    // line gets a new one from giveId or at save.
    trade::bringIn(*this, lines,
                   {.lines = Fill::Lines::replace,
                    .complete = [](Row& line) { line.set(britem::closemark, "N"); },
                    .spareLines = true,
                    .leftOut = {britem::retqty, britem::retdate, britem::closemark, britem::pkno}});
    lineGrid().select(0);
}

} // namespace qnvex::stockdocs
