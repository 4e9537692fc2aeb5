/*
 * Builds the command row of the receiving and return forms and carries out its buttons: copying
 * orders, quotations or receipts into the slip, pricing lines, applying a discount, and opening
 * the dialogs that work on a stored slip. The copy methods refuse an empty source and ask before
 * replacing lines; they settle the header first, as the supplier and currency there bear on the
 * lines. Which buttons appear depends on `profile_` and the settings, and some captions and dialog
 * names come from `words_`.
 */
#include "core/output/gathering.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/system.h"
#include "purchasing/refusals.h"
#include "purchasing/slips/slip_form.h"
#include "schema/tables/goods.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/sqitem.h"
#include "trade/form/barcode_entry.h"
#include "trade/form/fills.h"
#include "trade/form/header_fields.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::purchasing {
namespace {

using trade::Fill;
using trade::only;
using trade::storedGoods;

/// The module of serial numbers is on no menu pad, but has rights of its own.
constexpr MenuCell serialNumbersCell{55, 2};

} // namespace

Item SlipForm::commands() {
    Items all = sourceButtons();
    std::ranges::move(fillButtons(), std::back_inserter(all));
    // A full receipt has the serial button among its browsing buttons, so it is added singly just
    // for returns; other receipts go without.
    all.push_back(gap());
    if (profile_.isFullReceipt())
        std::ranges::move(browsingButtons(), std::back_inserter(all));
    else if (profile_.isReturn)
        all.push_back(serialButton());
    return beside(all);
}

// A return copies from a receipt, a receipt from orders or quotations. The receipt number entered
// in `otradeno` is what `copyReceipt` reads.
Items SlipForm::sourceButtons() {
    if (profile_.isReturn)
        return {key(inpback::otradeno, "進貨單號", {inp::tradeno, "seekinp"}).skipped(),
                button(profile_.inPackages ? "帶進貨單" : "代進貨", [this] { copyReceipt(); })
                    .hotKey('Q')
                    .tip("按右鍵由進貨單抓取資料")
                    .whileEditing(),
                key(inpback::pono, "採購單號", {po::pono, "seekpo"}).width(12).skipped()};
    Items buttons{button("帶採購單", [this] { copyOrder(); }).hotKey('P').tip("代入單張採購單資料").whileEditing()};
    // Returns have left the method above, so these two buttons go to full receipts alone.
    if (profile_.isFull())
        buttons.insert(
            buttons.end(),
            {button("代採購", [this] { copyOpenOrderLines(); }).hotKey('Q').whileEditing(),
             button("代詢價", [this] { copyQuotations(); }).hotKey('V').tip("代詢價單貨品資料").whileEditing()});
    return buttons;
}

Items SlipForm::fillButtons() {
    // Makes the function that prices a filled line. The list price goes to `saleprice2` in every
    // case. `saleprice` is kept only when `replacesPrice` is off and the line has a price: an
    // imported 12.5 stays, a 0 is priced by the rule.
    const auto priced = [this](WithoutHistory otherwise, bool replacesPrice) {
        // The flags are captured by value, because the function runs on a later button press, when
        // this call has long returned.
        return [=, this](Row& line) {
            const Row record = storedGoods(store, line[ipitem::goodno]);
            line.set(ipitem::saleprice2, record[goods::listprice]);
            if (replacesPrice || line[ipitem::saleprice] == 0)
                line.set(ipitem::saleprice, priceOf(record, otherwise));
        };
    };
    const auto byRule = priced(WithoutHistory::averageCost, true);
    Items buttons{trade::batchFillButton(*this, "ogoodadd", {.complete = byRule, .spareLines = true})};
    if (profile_.isFull()) {
        // Under the last-price rule, goods without a delivery from this supplier start at 0 here,
        // not at the average cost as with the other buttons. On a return the price is replaced
        // even if the line has one.
        const auto bySize = [=, this](Row& line) {
            priced(WithoutHistory::zero, profile_.isReturn)(line);
            // Has to follow the pricing, which has just set both prices of the line.
            if (profile_.isReturn)
                trade::deriveDiscount(line, settings[setting::discountDecimals]);
        };
        // A receipt's Alt+G is its payment's.
        Command byCategory = trade::categoryFillButton(*this, byRule);
        if (profile_.isFullReceipt())
            byCategory = std::move(byCategory).hotKey('K');
        buttons.insert(buttons.end(), {std::move(byCategory), trade::sizeColourFillButton(*this, bySize),
                                       trade::importButton(*this, profile_.isReturn ? "盤點機匯入" : "盤點機",
                                                           words_.terminal, priced(WithoutHistory::averageCost, false))
                                           .hotKey('M')});
    }
    if (profile_.isFullReceipt()) {
        // Under the average-cost rule the price in the imported data gives way to the cost; under
        // the other rules an imported price other than 0 is kept.
        const bool costAlways = PriceRule(settings[setting::receivingPriceRule]) == PriceRule::averageCost;
        // Governs the discount field and its button together, so neither shows without the other.
        const bool discounts = settings[setting::receivingHasDiscount] && seesPrices();
        buttons.insert(buttons.end(),
                       {trade::importButton(*this, "匯入", "inpimport", priced(WithoutHistory::averageCost, costAlways))
                            .hotKey('I'),
                        trade::sortByGoodsButton(*this),
                        field(inp::discrate, "折　　數").width(4).tip("%").skipped().shownIf(discounts),
                        button("計算", [this] { applySlipDiscount(); })
                            .named("slipdiscount")
                            .hotKey('D')
                            .whileEditing()
                            .shownIf(discounts)});
    }
    buttons.push_back(trade::removeTaxButton(*this));
    return buttons;
}

/// The serial numbers of the units of the line that the cursor is on, which a receiving slip brings in and a purchase
/// return sends back.
Command SlipForm::serialButton() {
    const auto serialNumbers = [this] {
        // Comes first because the dialog is given the slip's key and the line's id, which must
        // belong to a stored slip and not to one still being edited.
        trade::requireBrowsing(*this);
        // Asked with the rights of `serialNumbersCell` in place of this form's own.
        askWith(session.rightsAt(serialNumbersCell), "pdsn",
                {.key = recordKey(),
                 .options = {{"partner", get(inp::supno)},
                             {"kind", profile_.isReturn ? "進退" : "進貨"},
                             {"date", get(inp::tradedate)},
                             {"line", lineGrid().line().id()}}});
    };
    return button("序號", serialNumbers).hotKey('3').needsForm("pdsn");
}

Items SlipForm::browsingButtons() {
    const auto printLabels = [this] {
        trade::requireBrowsing(*this);
        ask("plabelg2", {.key = recordKey(), .options = {{"source", "INP"}}});
    };
    const auto transfer = [this] {
        // Same condition in spirit as for the other buttons, but with a message that tells the
        // user to save first.
        if (isEditing())
            throw Refusal("進貨單需先存檔,才能執行!", BoxKind::stop);
        ask("tran");
    };
    // The payment forms start from the stored slip: its supplier, its currency, and the slip itself.
    const auto opens = [this](const char* formName) {
        // The form's name is captured as a pointer, which stays valid because the callers below
        // pass string literals.
        return [=, this] {
            trade::requireBrowsing(*this);
            ask(formName, {.options = {{"kind", "進貨"},
                                       {"slip", recordKey()},
                                       {"partner", get(inp::supno)},
                                       {"date", get(inp::tradedate)},
                                       {"curtype", get(inp::curtype)},
                                       {"pono", get(inp::pono)}}});
        };
    };
    return {button("印條碼", printLabels).hotKey('Y').needsForm("plabelg2"),
            button("調撥", transfer).hotKey('T').needsForm("tran").shownIf(settings[setting::directTransfer]),
            // Alt+N and Alt+H are the scanner's while it is on, and few letters are left.
            serialButton(), button("預付單", opens("prein")).hotKey('2').needsForm("prein").shownIf(!profile_.isReturn),
            button("付款單", opens("cashout"))
                .hotKey('G')
                .icon(Icon::money)
                .tip("付款沖帳")
                .needsForm("cashout")
                .shownIf(!profile_.isReturn)};
}

Item SlipForm::barcodeEntry() {
    // A line added by a scan is priced at the goods' cost on a return. On a receipt it follows the
    // price rule, with 0 for goods that this supplier has never delivered.
    const auto scan = [this](const QString& barcode) {
        return trade::addScannedBarcode(store, items, barcode, [&](Row& added, const Row& record) {
            added.set(ipitem::saleprice,
                      profile_.isReturn ? record[goods::cost] : priceOf(record, WithoutHistory::zero));
        });
    };
    return trade::BarcodeEntry{
        .quantityCaption = words_.quantity, .partner = inp::supno, .withoutPartner = "請先輸入廠商代號", .scan = scan};
}

// Looks up the supplier code that stands in the header, so a copy must set that code before
// calling. A blank account month, and a blank address, are then filled from the supplier's record.
void SlipForm::takeSupplierOfCopy(const QString& whenMissing) {
    if (const auto found = supplier())
        takeAddressAndMonth(*found);
    else
        prompter.stop(whenMissing);
}

// Replaces the slip's lines with the open lines of one order, which the user names in a prompt.
// Unlike `copyOpenOrderLines` it needs no supplier beforehand, as the order brings it.
void SlipForm::copyOrder() {
    const auto chosen = ask("poref");
    // A closed prompt and an empty number both end here, with the slip unchanged.
    if (!chosen || chosen->key.isEmpty())
        return;
    // The package layout lists the lines by goods, the full layout in the order's own sequence.
    WorkTable lines = openOrderLines(store, pitem::pono == chosen->key,
                                     {profile_.inPackages ? SortKey(pitem::goodno) : pitem::line_no});
    const auto order = store.first(from(po::table).where(po::pono == chosen->key));
    // Checked before the question and before the header is touched, so a refusal leaves the slip
    // as it was. Reading `lines[0]` below relies on this check as well.
    if (lines.empty() || !order)
        throw Refusal(profile_.inPackages ? refusals::noUnshippedOrder : "此採購單無未進貨貨品", BoxKind::stop);
    trade::confirmReplacing(*this, words_.replaceQuestion);

    header().copyFrom(*order, {po::curtype, po::exrate}).set(inp::supno, lines[0][pitem::supno]);
    // The order's address goes in before the supplier is looked up. `takeAddressAndMonth` fills
    // only a blank address, so the order's own one wins. `simplified` turns line breaks in the
    // remark into single spaces.
    if (profile_.isFull())
        header().copyFrom(*order, {po::addresss, po::taxmark}).set(inp::remark, (*order)[po::rem].simplified());
    takeSupplierOfCopy(profile_.inPackages ? refusals::noUnshippedOrder : refusals::supplierNotOnFile);
    trade::takeOneProject(*this, lines);
    // The fetched rows hold more than a slip line should take, such as the supplier, so just the
    // named columns are passed on.
    trade::bringIn(*this,
                   only({pitem::pono, pitem::goodno, pitem::tradeqty, pitem::saleprice, pitem::shipqty, pitem::shipdate,
                         pitem::rem, pitem::gnote1},
                        lines),
                   {.lines = Fill::Lines::replace, .spareLines = true});
    // Leaving this box brings the supplier's discount and payment date.
    moveTo(inp::supno);
}

// Fills the slip from the open lines of the supplier already entered, across any of its orders.
// The user ticks the lines wanted in the `poadd` list, sorted by order, goods and due date.
void SlipForm::copyOpenOrderLines() {
    if (get(inp::supno).isEmpty())
        throw Refusal("廠商代號不可空白,請輸入!");
    trade::confirmReplacing(*this, "檔內已有資料,是否刪除重新代入?");
    const WorkTable open =
        openOrderLines(store, pitem::supno == get(inp::supno), {pitem::pono, pitem::goodno, pitem::shipdate});
    if (open.empty())
        throw Refusal(refusals::nothingToFill);
    // A closed dialog counts as one where nothing was ticked: an empty table takes the place of
    // the choice.
    WorkTable chosen = ask("poadd", {.rows = open}).value_or(Choice()).rows;
    // Currencies are sorted out before the project, so that a dropped line has no say in the
    // project the slip takes.
    trade::dropOtherCurrencies(*this, chosen, refusals::purchaseOtherCurrency);
    trade::takeOneProject(*this, chosen);
    trade::bringIn(*this, chosen, {Fill::Lines::replace});
    // As after copying an order, leaving this field runs `takeSupplierDefaults`.
    moveTo(inp::supno);
}

// Brings in the quoted goods of the slip's supplier without letting the user choose among them.
// Just goods, price and currency are read, so no quantity comes along.
void SlipForm::copyQuotations() {
    if (get(inp::supno).isEmpty())
        throw Refusal(refusals::supplierCodeMissing, BoxKind::stop);
    WorkTable quoted = store.fetch(from(sqitem::table)
                                       .select({sqitem::goodno, sqitem::saleprice, sqitem::curtype})
                                       .where(sqitem::supno == get(inp::supno)));
    if (quoted.empty())
        throw Refusal("此無此詢價貨品,請確認!", BoxKind::stop);
    trade::confirmReplacing(*this, words_.replaceQuestion);
    trade::dropOtherCurrencies(*this, quoted, refusals::purchaseOtherCurrency);
    takeSupplierOfCopy(refusals::supplierNotOnFile);
    trade::bringIn(*this, quoted, {Fill::Lines::replace});
    moveTo(inp::supno);
}

// Starts a return from the receipt it goes back to. Header and lines are both sought among live
// and carried-forward slips, so an older receipt can still be returned.
void SlipForm::copyReceipt() {
    const QString missing = "此進貨單登錄之廠商資料不存在";
    const QString number = get(inpback::otradeno);
    const auto receipt = firstLiveOrCarried(store, inp::table, inp::tradeno == number);
    if (!receipt)
        throw Refusal(missing, BoxKind::stop);
    const WorkTable lines = liveAndCarried(
        store, ipitem::table, [&](Query query) { return query.where(ipitem::tradeno == number); }, {ipitem::goodno});
    if (lines.empty())
        throw Refusal(refusals::nothingToFill);
    trade::confirmReplacing(*this, words_.replaceQuestion);

    // Must precede `takeSupplierOfCopy`, which looks up the supplier copied here. The receipt's
    // account month is kept, since only a blank one is filled from the supplier.
    header().copyFrom(*receipt, {inp::supno, inp::pono, inp::monthsec, inp::recpno, inp::stno, inp::sendtype,
                                 inp::taxmark, inp::curtype, inp::exrate});
    std::vector<ColumnDef> copied{ipitem::goodno, ipitem::tradeqty, ipitem::saleprice};
    if (profile_.isFull()) {
        header().copyFrom(*receipt, {inp::caseno, inp::deptno});
        // The full layout also takes the lot, so the returned goods keep the number under which
        // they were received.
        copied.push_back(ipitem::lotno);
    }
    takeSupplierOfCopy(missing);
    trade::bringIn(*this, only(copied, lines), {.lines = Fill::Lines::replace, .spareLines = true});
}

// Multiplies each unit price by the slip's percentage: at 90, a price of 200 becomes 180. It
// starts from the current `saleprice`, not from `saleprice2`, so a further press works on 180 and
// gives 162.
void SlipForm::applySlipDiscount() {
    // A supplier without a discount has 0 there, which would wipe every price.
    if (get(inp::discrate) == 0)
        return;
    for (Row& line : items)
        line.set(ipitem::saleprice, (get(inp::discrate) * 0.01_d * line[ipitem::saleprice]).rounded(decimals.price));
    // Called once after the loop, when the last price has changed.
    subtotal();
}

} // namespace qnvex::purchasing
