/*
 * Builds the tool rows above and below the grid of the full sales slip, and holds the actions
 * behind them: bringing in lines, repricing them, opening follow-on documents and collecting
 * payment. The fills hand each new line to a pricing lambda, while the discount tools rework the
 * lines already in the grid. Actions that continue from a stored slip first require browsing mode,
 * then pass the facts gathered by slipFacts to the form they open. Collecting reloads the slip
 * before and after the payment, because the payment is worked out from the stored record and
 * changes it.
 */
#include "core/lookup/lookup.h"
#include "core/settings/accessories.h"
#include "core/settings/modules.h"
#include "core/settings/operation.h"
#include "platform/values/big5.h"
#include "salesdocs/refusals.h"
#include "salesdocs/slips/slip_form.h"
#include "schema/tables/cashin.h"
#include "schema/tables/ctmgood.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/amounts/cost.h"
#include "trade/amounts/units.h"
#include "trade/form/barcode_entry.h"
#include "trade/form/fills.h"
#include "trade/form/header_fields.h"
#include "trade/lines/line_defaults.h"
#include "trade/saving/quick_receipt.h"
#include "trade/settlement/settlement.h"

namespace qnvex::salesdocs {
namespace {

/// The module of serial numbers is on no menu pad, but has rights of its own.
constexpr MenuCell serialNumbersCell{56, 2};

/// The choices of setting 5:141.
enum class Checkout { cash, receiptForm, anyMeans };

void append(Items& items, Items more) {
    std::ranges::move(more, std::back_inserter(items));
}

} // namespace

/// Above the grid: what fills and reprices lines.
Item SlipForm::lineTools() {
    Items all{keyHint("F6")};
    append(all, sourceButtons());
    append(all, fillButtons());
    all.push_back(gap());
    append(all, discountButtons());
    return beside(all);
}

Items SlipForm::fillButtons() {
    // List price and cost come fresh from the goods record and replace what the line brought
    // along. They are in place before priceByRule runs, and completeLine comes last, when the line
    // already has its price.
    const auto byRule = [this](Row& line) {
        const Row item = trade::storedGoods(store, line[opitem::goodno]);
        line.set(opitem::saleprice2, item[goods::listprice]).set(opitem::cost, inOwnCurrency(item[goods::cost]));
        priceByRule(line, trade::pricing::fills);
        completeLine(line);
    };
    // Gives the line the goods' list price as its unit price first, so the rule starts from a
    // priced line. The capture copies byRule, because the button calls this long after fillButtons
    // has returned.
    const auto atListPrice = [=, this](Row& line) {
        byRule(line.set(opitem::saleprice, trade::storedGoods(store, line[opitem::goodno])[goods::listprice]));
    };
    const auto atOwnDiscount = [this](Row& line) {
        // This runs over the older lines too, which keep the cost of their lot.
        if (trade::costBasis(settings) <= trade::CostBasis::purchasePrice)
            line.set(opitem::cost, 0);
        // The order differs from byRule: the line is completed first, then gets the list price and
        // the rule's result. The unit price is written last and so wins over the one the rule set.
        // It is the list price at the line's own rate, and a rate of 0 means no discount: a list
        // price of 200 gives 170 at rate 85 and stays 200 at rate 0.
        completeLine(line);
        line.set(opitem::saleprice2, trade::storedGoods(store, line[opitem::goodno])[goods::listprice]);
        priceByRule(line, trade::pricing::fills);
        line.set(opitem::saleprice,
                 line[opitem::discrate] == 0 ? line[opitem::saleprice2] : trade::discountedPrice(line, decimals.price));
    };
    const auto addComponents = [=, this] {
        trade::bringIn(*this, ask("bompart").value_or(Choice()).rows, {.complete = byRule});
    };
    return {
        trade::batchFillButton(*this, "opgoodadd", {.complete = byRule}),
        // Alt+G and Alt+F are the checkout's and the copy's.
        trade::categoryFillButton(*this, atListPrice).hotKey('K'),
        trade::sizeColourFillButton(*this, atOwnDiscount).hotKey('J'),
        trade::importButton(*this, "盤點機", "chkoutin", byRule).hotKey('M').shownIf([this] {
            // The switch works in reverse: turning it on hides the button.
            return !isOn("pclosechkwz");
        }),
        button("代組立", addComponents).named("bompart").whileEditing().shownIf(false),
    };
}

Items SlipForm::discountButtons() {
    // Prices only lines that have goods and no unit price yet, so typed prices survive and a
    // second change of the rate leaves lines priced by the first one alone. Where the rule finds
    // no price the line stays at 0 and is tried again the next time the field is left.
    const auto priceAtSlipRate = [this] {
        for (Row& line : items)
            if (trade::hasGoods(line) && line[opitem::saleprice] == 0)
                line.set(opitem::saleprice, trade::priceOf(session, questionFor(line), trade::PriceRule::slipRate,
                                                           trade::pricing::slipRate)
                                                .price.value_or(0));
        subtotal();
    };
    // The number asked for is the percentage that the customer still pays, not the part taken off.
    // With an amount of 1000 and an answer of 95, 1000 * 5 * 0.01 = 50 is taken, and a line of
    // goods Z with quantity 1 and price -50 is added. The other lines keep their prices. A
    // cancelled dialog and an answer of 0 both end here without a change.
    const auto discountTotal = [this] {
        const Decimal kept = Decimal::leading(ask("getdiscount").value_or(Choice()).key);
        if (kept == 0)
            return;
        const Decimal taken = (get(outp::amount) * (100 - kept) * 0.01_d).rounded(decimals.amount);
        lineGrid().blankLine().set(opitem::goodno, "Z").set(opitem::tradeqty, 1).set(opitem::saleprice, -taken);
        subtotal();
        retax();
    };
    const auto discountLines = [this] {
        const auto rate = ask("getdiscrate");
        if (!rate)
            return;
        for (Row& line : items) {
            // The present unit price becomes the list price before the new price is written over
            // it, so repeated discounts compound: 200 at 90 gives 180, and another 90 gives 162
            // with 180 as list price. The list price that the line had before is lost.
            line.set(opitem::saleprice2, line[opitem::saleprice]).set(opitem::discrate, Decimal::leading(rate->key));
            line.set(opitem::saleprice, trade::discountedPrice(line, decimals.price));
        }
        subtotal();
        retax();
    };
    const auto priceByCommission = [this] {
        // Takes the customer's first agreement. Without one, or with a setmode below 2, the action
        // is refused before a line is touched.
        const auto agreement = store.first(rowsWith({{ctmgood::ctmno, get(outp::ctmno)}}));
        if (!agreement || (*agreement)[ctmgood::setmode] < 2)
            throw Refusal("此客戶無設定佣金或設定模式為單一批量");
        udf_cgprice(session, *agreement, items);
        subtotal();
    };
    // Read once while the row is built. The rate box belongs to this price rule alone, since
    // leaving it prices lines by that rule.
    const bool bySlipRate = trade::salesPriceRule(settings) == trade::PriceRule::slipRate;
    return {
        field(outp::discrate, "折數％")
            .named("sliprate")
            .width(4)
            .skipped()
            .shownIf(bySlipRate)
            .onLeave(priceAtSlipRate),
        button("總計折", discountTotal)
            .hotKey('D')
            .tip("產生折扣減項,貨號Z(請於貨品基本資料建立)")
            .whileEditing()
            .shownIf(seesPrices()),
        button("平均折", discountLines).hotKey('A').tip("整批單價折數").whileEditing().shownIf(seesPrices()),
        button("佣金計算", priceByCommission).hotKey('C').whileEditing(),
        trade::removeTaxButton(*this),
    };
}

/// Below the grid. The boxes of barcode entry take the place of the buttons while it is on.
Item SlipForm::sideButtons() {
    const auto showCustomer = [this] {
        if (!forms.rightsOf("ctm").allows(Right::open))
            throw Refusal("無此權限查詢客戶檔,請洽資訊管理人員!", BoxKind::stop);
        ask("ctm", {.key = get(outp::ctmno)});
    };
    // The dialog also opens while browsing, where editLinesIn discards its result, so the goods
    // lines are touched only in editing. There each price is converted, and a discount is derived
    // just for lines with no rate, which keeps a rate that was typed.
    const auto editAccessories = [this] {
        editLinesIn("gbomadd", accessories_);
        if (!isEditing())
            return;
        for (Row& line : items) {
            trade::convertPrice(session, line);
            if (line[opitem::discrate] == 0)
                trade::deriveDiscount(line);
        }
        // The clerk goes on with the goods lines.
        lineGrid().goTo(opitem::goodno);
    };
    std::vector<Command> buttons{
        button("配件", editAccessories).hotKey('V'),
        // The letters left to buttons that are there while browsing and editing are few.
        button("扣項", [this] { editLinesIn("outpb", deductions_); })
            .hotKey('1')
            .shownIf(settings[setting::salesDeductions]),
        button("客戶檔", showCustomer).hotKey('H').needsForm("ctm"),
        subWindowButton("付款調整", "getoutpay")
            .hotKey('2')
            .shownIf(settings[setting::frontDeskModule] && seesPrices()),
    };
    std::ranges::move(documentButtons(), std::back_inserter(buttons));

    Items all{trade::BarcodeEntry{.startCaption = "讀條碼",
                                  .quantityCaption = "銷貨數量",
                                  .correctCaption = "修改數量",
                                  .endCaption = "結束輸入",
                                  .showsLot = settings[setting::scanLotNumbers],
                                  .partner = outp::ctmno,
                                  .withoutPartner = refusals::customerCodeFirst,
                                  .scan = [this](const QString& code) { return scan(code); },
                                  .requantified =
                                      [this](Row& line) {
                                          followGoodsBreaks(line, trade::storedGoods(store, line[opitem::goodno]),
                                                            trade::pricing::barcode);
                                      }}};
    // Each button's own test is copied into the new one, because shownIf replaces it; without the
    // copy, buttons tied to a setting or to the right to see prices would appear regardless. The
    // scanning flag is read at each test, so the buttons return when barcode entry ends.
    for (Command& command : buttons)
        all.push_back(std::move(command).shownIf(
            [this, shown = command.shownTest](Entry& at) { return !scanning && shown(at); }));
    all.push_back(gap());
    return beside(all);
}

/// Those that go on from a stored slip to another document.
std::vector<Command> SlipForm::documentButtons() {
    // Makes the click handler for one form. The facts are gathered at the click, so they describe
    // the slip then on screen. Only the pointer to the name is captured, so pass a string literal
    // or something that lives as long as the button.
    const auto opens = [this](const char* formName) {
        return [=, this] {
            trade::requireBrowsing(*this);
            ask(formName, {.options = slipFacts()});
        };
    };
    const auto serialNumbers = [this] {
        trade::requireBrowsing(*this);
        // The units of the line that the cursor is on.
        std::map<QString, Value> facts = slipFacts();
        facts["line"] = lineGrid().line().id();
        askWith(session.rightsAt(serialNumbersCell), "pdsn", {.options = facts});
    };
    const auto transfer = [this] {
        if (isEditing())
            throw Refusal("銷貨單需先存檔,才能執行!", BoxKind::stop);
        ask("tran");
    };
    const auto printInvoice = [this] { ask("outptax", {.options = slipFacts()}); };
    // The stored number is cast straight to the enum: 1 opens the receipt form, while 0 and 2
    // collect on the spot through collect(), which tells those two apart. Reordering the enum
    // would change what existing settings mean.
    const bool usesReceiptForm = Checkout(settings[setting::salesSettlementStyle]) == Checkout::receiptForm;
    const Command checkout = usesReceiptForm ? button("結帳單", opens("cashin")).needsForm("cashin")
                                             : button("結帳單", [this] { collect(); });
    return {
        button("序號", serialNumbers).hotKey('3').needsForm("pdsn"),
        button("調撥單", transfer).hotKey('T').needsForm("tran").shownIf(settings[setting::directTransfer]),
        button("退貨單", opens("outpback"))
            .hotKey('4')
            .needsForm("outpback")
            .shownIf(settings[setting::salesShowsReturnButton]),
        button("印發票", printInvoice).hotKey('5').needsForm("outptax"),
        button("預收單", opens("preout"))
            .hotKey('N')
            .needsForm("preout")
            .shownIf(settings[setting::salesShowsAdvanceReceipt]),
        Command(checkout).named("checkout").hotKey('G').icon(Icon::money).tip("結帳").shownIf(seesPrices()),
    };
}

/// What a form that starts from this slip is told about it.
std::map<QString, Value> SlipForm::slipFacts() {
    // The four fixed keys and the column names are what the opened forms look values up by, so
    // renaming one here must be matched there.
    std::map<QString, Value> facts{
        {"kind", "銷貨"}, {"slip", recordKey()}, {"partner", get(outp::ctmno)}, {"date", get(outp::tradedate)}};
    for (const Name& column : {outp::salesno.name, outp::curtype.name, outp::exrate.name, outp::machno.name})
        facts[column.toString()] = header().value(column);
    return facts;
}

// The dialog's answer is the complete new list: a line it leaves out is gone, and an empty answer
// clears the table. Cancelling, or browsing, leaves the lines as they were.
void SlipForm::editLinesIn(const char* dialog, Cursor& lines) {
    const auto edited = ask(dialog, {.rows = lines.rows(), .record = &header()});
    if (!edited || !isEditing())
        return;
    lines.removeAll();
    for (const Row& line : edited->rows)
        lines.append(line);
    subtotal();
}

void SlipForm::collect() {
    trade::requireBrowsing(*this);
    // The check below must judge the slip as stored, which another workstation may have changed
    // since it was shown.
    reload();
    trade::checkCollectable(session, header());
    const bool inCash = Checkout(settings[setting::salesSettlementStyle]) == Checkout::cash;
    const auto taken = ask(inCash ? "getmoney" : "getmoney2", {.record = &header()});
    if (!taken)
        return;
    // An accepted dialog has to return at least one row, as the first is used without a test.
    const Row& payment = taken->rows[0];
    // Runs on the slip within trade::collect, for cash checkout only. Change and card number are
    // added behind the existing remark, and the cut to the column's width drops the end of the
    // text first. The card number also goes to its own column, so the cut does not lose it.
    const auto noteCash = [&](Row& slip) {
        QString remark = slip[outp::remark];
        if (payment[outp::retcash] != 0)
            remark += " 前台找零:" + payment[outp::retcash].toFixed(decimals.amount);
        if (!payment[outp::crdno].isEmpty())
            remark += " 卡號:" + payment[outp::crdno];
        slip.set(outp::remark, big5::left(remark, outp::remark.width)).copyFrom(payment, {outp::crdno});
    };
    const Row slip = inCash ? trade::collect(session, recordKey(), payment, noteCash)
                            : trade::collect(session, recordKey(), payment);
    reload();
    refresh();
    prompter.inform(trade::unpaidOf(slip) > 0 ? "此筆應收帳未沖完!" : "此筆收帳沖完!");
}

} // namespace qnvex::salesdocs
