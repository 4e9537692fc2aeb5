/*
 * Builds the transfer form's buttons and barcode entry, and carries out what they start. One group
 * of buttons copies lines from a sale, a stock receipt, a goods receipt, a lot batch or a terminal
 * file; another fills or reprices lines. The three copy methods share a path: check that the slip
 * is being edited, ask for a document, fetch its lines, set the source warehouse and replace the
 * slip's lines through `trade::bringIn`. Methods that change prices directly finish with
 * `subtotal`, since the slip's amount and tax are stored on the header.
 */
#include "core/lookup/lookup.h"
#include "core/settings/operation.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/inp.h"
#include "schema/tables/insitem.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/tran.h"
#include "schema/tables/tritem.h"
#include "stockdocs/lots/lots.h"
#include "stockdocs/refusals.h"
#include "stockdocs/terminal_import/terminal_import.h"
#include "stockdocs/transfers/rules.h"
#include "stockdocs/transfers/transfer_form.h"
#include "trade/amounts/totals.h"
#include "trade/form/barcode_entry.h"
#include "trade/form/fills.h"
#include "trade/form/header_fields.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::stockdocs {
namespace {

using trade::Fill;
using trade::only;
using trade::storedGoods;

/// The lowest goods code that begins with the text, an exact one first.
QString goodsStartingWith(Store& store, const QString& text) {
    // An exact code has to win before the prefix search is tried, and then the text is returned as
    // it was given.
    if (store.any(from(goods::table).where(goods::goodno == text)))
        return text;
    // Sorting makes the answer definite: "AB1" with AB10 and AB12 on file gives AB10. No match
    // gives an empty code, which the scan refuses.
    return store.value(goods::goodno,
                       from(goods::table).where(startsWith(goods::goodno, text)).orderBy({goods::goodno}));
}

} // namespace

Item TransferForm::commands() {
    Items all = sourceButtons();
    std::ranges::move(fillButtons(), std::back_inserter(all));
    all.insert(all.end(), {gap(), keyHint("F6")});
    return beside(all);
}

// The three copy buttons are tied by `needsForm` to the pickers they ask for, whose names are
// registered with the transfer queries.
Items TransferForm::sourceButtons() {
    return {button("代銷貨", [this] { copySale(); }).hotKey('Q').whileEditing().needsForm("tran_outadd"),
            button("帶入庫", [this] { copyStockReceipt(); }).hotKey('R').whileEditing().needsForm("tran_instadd"),
            button("帶進貨", [this] { copyReceiving(); }).hotKey('V').whileEditing().needsForm("tran_inpadd"),
            lotBatchButton(*this, "tranlotadd", tran::stno, lineLot()), terminalImportButton(*this, "chktranin")};
}

Items TransferForm::fillButtons() {
    // What the slip's source warehouse holds of the goods. The warehouse is read at the time of
    // the call, so a fill follows a change of warehouse made after the buttons were built.
    const auto stockHere = [this](const QString& code) {
        return getfldname(store, dgoods::quantity, {{dgoods::stno, get(tran::stno)}, {dgoods::goodno, code}});
    };
    // Proposes to move all that the warehouse holds. Price and rate are set to 0, which the
    // pricing code treats as still to be filled.
    const auto fromBatch = [this, stockHere](Row& line) {
        line.set(tritem::tradeqty, stockHere(line[tritem::goodno]))
            .set(tritem::saleprice2, storedGoods(store, line[tritem::goodno])[goods::listprice])
            .set(tritem::salepricea, 0)
            .set(tritem::discrate, 0);
    };
    // Also proposes the whole stock, but brings the goods' description and own discount rate
    // along. The goods record is fetched once for the three values.
    const auto fromCategory = [this, stockHere](Row& line) {
        const Row record = storedGoods(store, line[tritem::goodno]);
        line.set(tritem::tradeqty, stockHere(line[tritem::goodno]))
            .set(tritem::desc2, record[goods::desc2])
            .set(tritem::saleprice2, record[goods::listprice])
            .set(tritem::discrate, record[goods::discrate]);
    };
    // Both are needed: the slip must be priced by setting, and the user must be allowed to see
    // prices.
    const bool priced = isPriced() && seesPrices();
    // Turns prices that include tax into prices without it and moves the difference to the tax, so
    // that the slip's total is preserved.
    const auto removeTax = [this] {
        // Brings the amount up to date with the lines first, because it is about to be kept as the
        // gross.
        subtotal();
        const Decimal gross = get(tran::amount);
        for (Row& line : items)
            line.set(tritem::salepricea, (line[tritem::salepricea] / trade::withTax).rounded(decimals.price));
        // The second sum gives the net amount from the rounded prices. The tax is then the rest,
        // not a percentage: a gross of 1000 whose lines now come to 952 leaves 48, so price
        // rounding ends up in the tax.
        subtotal();
        set(tran::taxmark, 1);
        set(tran::tax, (gross - get(tran::amount)).rounded(amountDecimals()));
        // The total has to be made again because the tax was set after the last `subtotal`.
        addTax();
    };
    return {
        trade::categoryFillButton(*this, fromCategory),
        trade::batchFillButton(*this, "ogoodadd", {.complete = fromBatch, .spareLines = true}),
        trade::sizeColourFillButton(
            *this, [this](Row& line) { price(line); }, trade::Repriced::everyLine, tritem::salepricea),
        button("整批折扣", [this] { discountAll(); }).hotKey('D').whileEditing().shownIf(priced),
        button("...", removeTax)
            .hotKey('E')
            .tip("將單價含稅轉未稅")
            .whileEditing()
            .shownIf(priced && settings[setting::taxIsTyped]),
    };
}

Item TransferForm::barcodeEntry() {
    // A registered barcode is tried first with the text as scanned; failing that, the trimmed text
    // is taken as a goods code or the start of one. If neither finds goods, the scan is refused
    // and no line is added.
    const auto scan = [this](const QString& barcode) {
        QString code = trade::goodsWithBarcode(store, barcode);
        if (code.isEmpty())
            code = goodsStartingWith(store, barcode.trimmed());
        if (code.isEmpty())
            throw Refusal(refusals::noSuchBarcode);
        // The callback gives an added row the units of its goods.
        return trade::addScanned(items, code, [&](Row& added) { trade::takeUnits(added, storedGoods(store, code)); });
    };
    // The source warehouse stands in the place of the partner, with the message to show when it
    // has not been entered.
    return trade::BarcodeEntry{
        .quantityCaption = "調撥數量", .partner = tran::stno, .withoutPartner = "請先輸入調出庫別", .scan = scan};
}

void TransferForm::copySale() {
    trade::requireEditing(*this);
    const auto chosen = ask("tran_outadd");
    // Cancelling the picker or returning without a key leaves the slip as it was; nothing has been
    // changed up to here.
    if (!chosen || chosen->key.isEmpty())
        return;
    const auto slip = store.first(from(outp::table).where(outp::tradeno == chosen->key));
    // A sale of 5 becomes a line of -5 out of the warehouse that shipped it, so the goods flow
    // back there. Goods, quantity and lot are fetched, and no sales price comes along.
    WorkTable lines = store.fetch(from(opitem::table)
                                      .select({opitem::goodno, opitem::tradeqty, opitem::lotno})
                                      .where(opitem::tradeno == chosen->key)
                                      .orderBy({opitem::line_no}));
    // Back from where the goods were sold into the warehouse that shipped them.
    for (Row& line : lines)
        line.set(opitem::tradeqty, -line[opitem::tradeqty]);
    if (slip)
        set(tran::stno, (*slip)[outp::stno]);
    trade::bringIn(*this, lines, {.lines = Fill::Lines::replace});
}

void TransferForm::copyStockReceipt() {
    trade::requireEditing(*this);
    const auto chosen = ask("tran_instadd");
    if (!chosen || chosen->key.isEmpty())
        return;
    WorkTable lines = store.fetch(from(insitem::table)
                                      .select({insitem::goodno, insitem::tradeqty, insitem::lotno, insitem::stno})
                                      .where(insitem::itradeno == chosen->key)
                                      .orderBy({insitem::line_no}));
    // The first line that names a warehouse decides for the whole slip, as a transfer has one
    // source while a receipt's lines may differ.
    const auto placed = std::ranges::find_if(lines, [](const Row& line) { return !line[insitem::stno].isEmpty(); });
    const QString warehouse = placed == lines.end() ? QString() : (*placed)[insitem::stno];
    // A line without a warehouse is not counted as being elsewhere. With the warehouses blank, A,
    // B, A the slip takes A, the line of B is dropped and the blank one stays.
    const auto elsewhere = [&](const Row& line) {
        return !line[insitem::stno].isEmpty() && line[insitem::stno] != warehouse;
    };
    // Tested before removing, so the user is told of the chosen warehouse just when lines are
    // really left out.
    if (std::ranges::any_of(lines, elsewhere)) {
        prompter.stop("選入兩個以上庫別,系統僅代入:" + warehouse + "庫別");
        lines.removeIf(elsewhere);
    }
    set(tran::stno, warehouse);
    // The receipt's warehouse column has done its work and is cut off, leaving the same three
    // columns that the other copies bring in.
    trade::bringIn(*this, only({insitem::goodno, insitem::tradeqty, insitem::lotno}, lines),
                   {.lines = Fill::Lines::replace});
}

void TransferForm::copyReceiving() {
    trade::requireEditing(*this);
    const auto chosen = ask("tran_inpadd");
    if (!chosen || chosen->key.isEmpty())
        return;
    const auto slip = store.first(from(inp::table).where(inp::tradeno == chosen->key));
    // Quantities keep their sign, unlike those of a sale: goods that were received are moved on
    // from the warehouse they came into.
    const WorkTable lines = store.fetch(from(ipitem::table)
                                            .select({ipitem::goodno, ipitem::tradeqty, ipitem::lotno})
                                            .where(ipitem::tradeno == chosen->key)
                                            .orderBy({ipitem::line_no}));
    if (slip)
        set(tran::stno, (*slip)[inp::stno]);
    trade::bringIn(*this, lines, {.lines = Fill::Lines::replace});
}

// Collects pointers to the lines with goods, so the prices are written into the form's own rows.
// `items` must not gain or lose rows before `discountAllLines` returns.
void TransferForm::discountAll() {
    std::vector<Row*> lines;
    for (Row& line : items)
        if (trade::hasGoods(line))
            lines.push_back(&line);
    discountAllLines(session, header(), lines);
    // The new prices went in behind the form's back, so amount and tax must be worked out again.
    subtotal();
}

} // namespace qnvex::stockdocs
