#include "salesdocs/cashier/cashier_form.h"

#include "framework/adjust/editors.h"
#include "salesdocs/cashier/catalogue_pad.h"
#include "salesdocs/front_desk/till_sale.h"
#include "salesdocs/refusals.h"

#include "core/output/output.h"
#include "core/settings/system.h"
#include "masterdata/references.h"
#include "platform/devices/desktop.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/views.h"
#include "trade/amounts/totals.h"
#include "trade/form/header_fields.h"
#include "trade/saving/save.h"
#include "trade/settlement/takings.h"

namespace qnvex::salesdocs::cashier {
namespace {

// The till's own boxes, which no table holds.
constexpr auto itemBox = textColumn("stextbox4", 25);
constexpr auto cashBox = numberColumn("stextbox2", 14, 4);
constexpr auto modeBox = textColumn("stextbox5", 10);
constexpr auto printBox = textColumn("stextbox7", 6);
constexpr auto taxTypeBox = textColumn("getkey3", 4);

constexpr char itemBoxName[] = "stextbox4";
constexpr char cashBoxName[] = "stextbox2";
constexpr char changeBoxName[] = "stextbox3";
constexpr char cashCaption[] = "收現";
constexpr char chargeCaption[] = "刷卡";

/// Setting 5:316.
constexpr int booksByMachine = 2;

RecordEditor editorOf() {
    return {.caption = "前台收銀管理系統",
            .source = views::outp_v,
            .key = outp::tradeno,
            .searchForm = "seekoutp",
            .start = RecordEditor::Start::empty};
}

Field shown(const ColumnDef& column, const QString& caption) {
    return field(column, caption).readOnly();
}

Field figure(const ColumnDef& column, const QString& caption) {
    return field(column, caption).amount().readOnly();
}

} // namespace

CashierForm::CashierForm(FormContext context)
    : DocumentForm(std::move(context), cashierKind(), editorOf(), views::opitem_v),
      sale(
          session, [this]() -> Row& { return header(); }, items) {
    switches["pcomport"] = 1;
    switches["pmachtype"] = 1;
    switches["pportname"] = "LPT1";
    switches["pptradeno"] = true;
    switches["preclineno"] = 0;
    switches["pwintype"] = 0;
    printsItself = true;
    sale.windows = &windows;
    hold(itemBox);
    hold(cashBox);
    const std::vector<TillKey> keys = functionKeys();
    arrange(stack({headerBoxes(), entryBox(), linesGrid(), beside({keyHelp(keys), figures()}), smallButtons()}));
    installKeys(keys);
}

Item CashierForm::headerBoxes() {
    const auto taxType = [this](Entry&) { return trade::invoiceKindText(get(outp::taxmark)); };
    return rows({
        {trade::numberField(*this, "帳單單號", "seekoutp"), shown(outp::recpno, "發票號碼"),
         shown(outp::tradedate, "收銀日期"), shown(outp::tradetime, "時間")},
        {shown(outp::ctmno, "客戶代號"), lookedUp(ctm::ctmname, "客戶名稱", outp::ctmno).width(24),
         shown(outp::idno, "統編"), computed(taxTypeBox, "稅別", taxType).width(6)},
        {shown(outp::salesno, "收銀人員"), shown(outp::stno, "庫別"), shown(outp::machno, "機台"),
         shown(outp::crdno, "卡號")},
    });
}

Item CashierForm::entryBox() {
    const auto modeName = [this](Entry&) { return captionOf(sale.mode); };
    const auto printing = [this](Entry&) { return QString(prints ? "列印" : "不列印"); };
    return beside({computed(modeBox, "目前狀態", modeName).width(12),
                   field(itemBox, "").named(itemBoxName).width(30).asTyped(),
                   computed(printBox, "發票列印", printing).width(8)});
}

Item CashierForm::linesGrid() {
    const auto retotal = [this] { sale.total(); };
    const auto amount = [this](Entry& at) { return trade::lineAmount(at.row, sale.amountDecimals()); };
    return grid(items,
                {.columns = {lineNumber(opitem::line_no).readOnly(), shown(opitem::goodno, "貨品代號").width(14),
                             lookedUp(goods::goodname, "名稱", opitem::goodno).width(24),
                             field(opitem::tradeqty, "數量").quantity().onLeave(retotal),
                             lookedUp(goods::unit, "單位", opitem::goodno),
                             field(opitem::saleprice, "單價").price().onLeave(retotal),
                             computed(opitem::gamount, "總價", amount).amount(), shown(opitem::okind, "附").width(6)},
                 .use = GridSpec::Use::cells,
                 .shownLines = 12,
                 .onLineEntered = [this](Entry& at) { sale.currentLine = at.row[opitem::pkno]; }});
}

Item CashierForm::figures() {
    const auto cashAllowed = [this] { return get(outp::tamount) != 0 || settings[setting::cashierAllowsZeroTotal]; };
    const auto showChange = [this] { set(outp::retcash, trade::changeOf(header(), get(cashBox))); };
    return totals(
        {figure(outp::amount, "金額小計"), figure(outp::tax, "稅金"), figure(outp::tamount, "總計").named("stextbox1"),
         field(cashBox, cashCaption).amount().named(cashBoxName).between(0, 999'999'999).enabledIf(cashAllowed),
         field(outp::retcash, "找零").amount().named(changeBoxName).onLeave(showChange)});
}

/// The help is written from the keys themselves, so that it names the keys that work.
Item CashierForm::keyHelp(const std::vector<TillKey>& keys) {
    Items labels;
    for (const TillKey& key : keys) {
        const QString name =
            key.written.isEmpty() ? QKeySequence(key.key).toString(QKeySequence::PortableText).toUpper() : key.written;
        labels.push_back(label(key.aside ? "(" + name + key.help + ")" : "[" + name + "]" + key.help));
    }
    return framed("功能鍵說明", flow(3, labels));
}

Item CashierForm::smallButtons() {
    const auto voidInvoice = [this] {
        ask("badrecp");
        backToEntry();
    };
    const Settlement settlement = settlementOf(settings);
    const auto kick = [this, settlement] {
        openDrawer(drawerOf(settlement, int(switches["pmachtype"].toDecimal().toInt())));
    };
    return beside(
        {button("修改數量<F3>", [this] { toGrid(); }).named("scmdbtn1").whileEditing(),
         button("結束作業<F12>", [this] { undo(), cancel(); }).named("scmdbtn6").alwaysGetsThrough(),
         button("開錢櫃", kick).named("scmdbtn7").hotKey('P').icon(Icon::money).shownIf(hasDrawerButton(settlement)),
         button(Icon::keyboard, "呼叫螢幕鍵盤", [this] { screenKeyboard(); }).named("scmdbtn3"),
         button(Icon::settings, "註冊通訊元件mscomm32",
                [this] { trade::checkSerialPort(session, counterDevices().serialPort); })
             .named("image5"),
         button(Icon::adjust, "調整劃面", [this] { adjustOwnScript(); }).named("image2"),
         button("發票作廢", voidInvoice).named("scmdbtn4").needsForm("badrecp").shownIf(false), gap()});
}

/// The till's own script is edited and compiled at once, where other forms offer the adjust window.
void CashierForm::adjustOwnScript() {
    if (!rights.allows(Right::adjust))
        throw Refusal(refusals::notLicensed, BoxKind::stop);
    adjustScript(
        *this, scriptName(), std::nullopt,
        {.missing = "欄位名稱及程式調整檔", .compiling = "按確定編譯程式%1", .fault = "程式%1編寫錯誤,請修正"});
}

/// The till's function keys, in the order of their help.
std::vector<CashierForm::TillKey> CashierForm::functionKeys() {
    const Handler editing = [this] { return isEditing(); };
    const auto mode = [this, editing](QKeyCombination key, const char* help, EntryMode mode) {
        return TillKey{key, help, [this, mode] { switchTo(mode); }, editing};
    };
    const auto checkoutKey = [this] {
        if (current() && current()->answersTo(itemBoxName))
            sale.discountByCustomer();
        if (get(outp::tamount) == 0 && !settings[setting::cashierAllowsZeroTotal]) {
            prompter.inform("總計金額為零,固不可結帳");
            backToEntry();
            return;
        }
        // A card is charged the bill: its box shows that, and no cash is asked for.
        const bool byCard = trade::paidByCard(header());
        control(cashBoxName)->setCaption(byCard ? chargeCaption : cashCaption);
        set(cashBox, byCard ? get(outp::tamount) : Decimal());
        moveTo(cashBoxName);
    };
    const auto gift = [this] {
        sale.giveAway();
        backToEntry();
    };
    const Handler choosingCustomer = [this] { return isEditing() && sale.mode == EntryMode::customer; };
    return {
        {Qt::Key_F3, "修改數量金額", [this] { toGrid(); }, editing},
        mode(Qt::Key_F5, "修改客戶", EntryMode::customer),
        mode(Qt::Key_F6, "修改統編", EntryMode::taxId),
        {Qt::CTRL | Qt::Key_T, "更換發票", [this] { chooseInvoiceBook(); }},
        mode(Qt::CTRL | Qt::Key_K, "修改機台號碼", EntryMode::machine),
        mode(Qt::Key_F11, "修改客戶-查電話", EntryMode::phone),
        mode(Qt::Key_F9, "輸入折扣(%)", EntryMode::saleDiscount),
        {Qt::Key_F7, "繼續新增項目", [this] { backToEntry(); }, editing},
        mode(Qt::Key_F4, "刪除單一品項", EntryMode::removal),
        {Qt::Key_F8, "結帳", checkoutKey, editing},
        {Qt::Key_F2, "放棄整張單據", [this] { abandon(); }},
        {Qt::CTRL | Qt::Key_X, "發票是否列印", [this] { prints = !prints; }, editing},
        mode(Qt::CTRL | Qt::Key_O, "輸入信用卡號", EntryMode::card),
        {Qt::CTRL | Qt::Key_W, "開窗選擇", [this] { pickCustomer(); }, choosingCustomer, true},
        mode(Qt::CTRL | Qt::Key_M, "修改庫別號碼", EntryMode::warehouse),
        mode(Qt::CTRL | Qt::Key_P, "修改收銀人員", EntryMode::cashier),
        // The help's words for the gift name Ctrl+L, and the gift has always been Ctrl+V: both give it.
        {Qt::CTRL | Qt::Key_L, "贈品", gift, editing, false, "CTRL+ L", Qt::CTRL | Qt::Key_V},
        mode(Qt::CTRL | Qt::Key_E, "單折", EntryMode::lineDiscount),
        {Qt::CTRL | Qt::Key_G, "商品目錄", [this] { pickFromCatalogue(); }, editing},
    };
}

/// The till's keys act wherever the cursor is, before any box's own use of them.
void CashierForm::installKeys(const std::vector<TillKey>& keys) {
    const auto in = [this](const char* box) {
        return Handler([this, box] { return isEditing() && current() && current()->answersTo(box); });
    };
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        onKey(
            enter, [this] { enterTyped(); }, in(itemBoxName));
        onKey(
            QKeyCombination(Qt::KeypadModifier, enter), [this] { enterTyped(); }, in(itemBoxName));
        onKey(
            enter, [this] { checkCash(); }, in(cashBoxName));
        onKey(
            QKeyCombination(Qt::KeypadModifier, enter), [this] { checkCash(); }, in(cashBoxName));
        onKey(
            enter, [this] { checkout(); }, in(changeBoxName));
        onKey(
            QKeyCombination(Qt::KeypadModifier, enter), [this] { checkout(); }, in(changeBoxName));
    }
    onKey(
        Qt::Key_Tab, [this] { checkCash(); }, in(cashBoxName));
    for (const TillKey& key : keys) {
        onKey(key.key, key.action, key.applies);
        if (key.also)
            onKey(*key.also, key.action, key.applies);
    }
    onKey(Qt::Key_F12, [this] { undo(), cancel(); });
}

void CashierForm::opened() {
    // The site script has run by now, and may have asked for a window of its own.
    standsAlone = switches["pwintype"].toDecimal().toInt() == 1;
    DocumentForm::opened();
    for (const QString& warning : startWarnings(session))
        prompter.inform(warning);
    add();
}

void CashierForm::onNew() {
    DocumentForm::onNew();
    startSale(session, header());
    sale.mode = EntryMode::item;
    sale.currentLine = 0;
    set(cashBox, 0);
    set(itemBox, "");
    control(cashBoxName)->setCaption(cashCaption);
    moveTo(itemBoxName);
}

bool CashierForm::goesOn(Mode) {
    return false;
}

/// The last line's quantity, from where its price can be changed too.
void CashierForm::toGrid() {
    if (!items.empty())
        lineGrid().goTo(items.size() - 1, opitem::tradeqty.name.toString());
}

void CashierForm::enterTyped() {
    if (!settle())
        return;
    const QString typed = get(itemBox);
    set(itemBox, "");
    if (sale.enter(typed))
        set(itemBox, typed);
}

void CashierForm::checkCash() {
    if (!settle())
        return;
    if (trade::paidByCard(header())) {
        set(cashBox, get(outp::tamount));
    } else if (get(cashBox) < get(outp::tamount)) {
        Refusal refusal("收現金額不可少於總計金額");
        refusal.box = RefusedBox{.column = cashBoxName};
        throw refusal;
    }
    set(outp::retcash, trade::changeOf(header(), get(cashBox)));
    moveTo(changeBoxName);
}

/// Numbers and stores the sale, then its paper and drawer, as setting 3:132 says; the next sale follows.
void CashierForm::checkout() {
    if (!settle())
        return;
    // A new sale is of the moment it is rung up: one after midnight is of that day, and of the night's shift. An edit
    // keeps when the sale was made.
    if (mode() == Mode::add) {
        stampMoment(session, header(), sale.clock());
        refresh();
    }
    set(outp::retcash, trade::changeOf(header(), get(cashBox)));
    if (const trade::Document typed = draft();
        takesBack(typed.lines) && settlementOf(settings) != Settlement::unknown) {
        takeBack(typed);
        return;
    }
    switch (const Settlement settlement = settlementOf(settings)) {
    case Settlement::none:
    case Settlement::drawer:
        if (!saveSale())
            return;
        if (settlement == Settlement::drawer) {
            // The sale is stored: a drawer that does not answer is said, and the next sale opens all the same.
            try {
                openDrawer(trade::Drawer::standard);
            } catch (const Error& error) {
                prompter.stop(error.message());
            }
        }
        closeSale(false);
        break;
    case Settlement::slip:
    case Settlement::drawerAndSlip:
        if (!saveSale())
            return;
        closeSale(prints);
        prints = true;
        break;
    case Settlement::invoice:
    case Settlement::invoicePrinter:
        invoiceCheckout(settlement);
        break;
    case Settlement::unknown:
        break;
    }
}

void CashierForm::invoiceCheckout(Settlement settlement) {
    const InvoiceCheckout checkout =
        settlement == Settlement::invoice ? InvoiceCheckout::ordinaryPrinter : InvoiceCheckout::receiptPrinter;
    InvoicePlan plan;
    try {
        const trade::Document typed = draft();
        plan = planInvoice(session, checkout, prints, counterDevices(), typed.header, typed.lines);
    } catch (const Refusal& refusal) {
        // Nothing is drawn or stored: the sale stays, to be paid again once the book or the printer is put right.
        prompter.show({refusal.kind, refusal.message(), refusal.caption});
        moveTo(cashBoxName);
        return;
    }
    const Decimal cash = get(cashBox);
    if (!saveSale([&plan](Session& session, Row& header) { drawInvoice(session, plan, header); }))
        return;
    // The sale is stored with its numbers: a printer that fails now is said, and Print prints it again.
    try {
        printInvoice(session, this, plan, recordKey(),
                     {.cash = cash, .change = get(outp::retcash), .card = get(outp::crdno)});
    } catch (const Error& error) {
        prompter.stop(error.message());
    }
    closeSale(false);
    if (checkout == InvoiceCheckout::receiptPrinter)
        prints = true;
}

/// Goods brought back are a sales return: stored as the returns are, paid out of the drawer, and the next sale opens.
void CashierForm::takeBack(const trade::Document& sale) {
    try {
        trade::save(session, tillReturnKind(), tillReturnOf(sale));
    } catch (const Refusal& refusal) {
        // Nothing was stored: the lines stay, to be put right.
        if (!refusal.message().isEmpty())
            prompter.show({refusal.kind, refusal.message(), refusal.caption});
        return;
    }
    if (settlementOf(settings) == Settlement::drawer) {
        try {
            openDrawer(trade::Drawer::standard);
        } catch (const Error& error) {
            prompter.stop(error.message());
        }
    }
    undo();
    add();
}

CounterDevices CashierForm::counterDevices() {
    return {.serialPort = serialPort(),
            .printerType = int(switches["pmachtype"].toDecimal().toInt()),
            .printerPort = switches["pportname"].toText(),
            .printsSlipNumber = switches["pptradeno"].toBool(),
            .invoiceLines = int(switches["preclineno"].toDecimal().toInt())};
}

bool CashierForm::saveSale(const InvoiceDraw& drawInvoice) {
    kind = cashierKind(drawInvoice);
    try {
        save();
    } catch (const Refusal& refusal) {
        // Nothing of the sale was stored: it stays on the screen, and Enter saves it again.
        if (!refusal.message().isEmpty())
            prompter.show({refusal.kind, refusal.message(), refusal.caption});
        kind = cashierKind();
        // The till's warehouse is typed in its entry box, as Ctrl+M has it.
        if (refusal.box && refusal.box->column == outp::stno.name.toString())
            switchTo(EntryMode::warehouse);
        return false;
    }
    kind = cashierKind();
    return true;
}

void CashierForm::closeSale(bool printsSlip) {
    if (printsSlip) {
        try {
            print();
        } catch (const Error& error) {
            prompter.stop(error.message());
        }
    }
    add();
}

void CashierForm::print() {
    logClick("prnbtn");
    // Where the till issues invoices, Print gives the stored sale's invoice again, and draws nothing.
    if (const Settlement settlement = settlementOf(settings);
        settlement == Settlement::invoice || settlement == Settlement::invoicePrinter) {
        reprintInvoice(session, this,
                       settlement == Settlement::invoice ? InvoiceCheckout::ordinaryPrinter
                                                         : InvoiceCheckout::receiptPrinter,
                       counterDevices(), recordKey());
        return;
    }
    const auto stored = trade::load(store, kind, recordKey());
    if (!stored)
        throw Refusal("無此單據");
    xreport2(session, this, cashierSlipReport(session, *stored), {OutputMode::printer});
}

void CashierForm::openDrawer(trade::Drawer drawer) {
    trade::openDrawer(session, serialPort(), drawer);
}

int CashierForm::serialPort() {
    return int(switches["pcomport"].toDecimal().toInt());
}

void CashierForm::backToEntry() {
    if (current() && current()->answersTo(cashBoxName))
        sale.dropDiscounts();
    switchTo(EntryMode::item);
}

/// F2 gives up the whole sale, but asks first when it has something to lose, as Undo does everywhere.
void CashierForm::abandon() {
    if (!isEditing()) {
        add();
        return;
    }
    if (!mayDiscard())
        return;
    undo();
    add();
}

void CashierForm::switchTo(EntryMode mode) {
    sale.mode = mode;
    set(itemBox, "");
    moveTo(itemBoxName);
}

/// A goods touched on the catalogue pad is entered as its code would be typed.
void CashierForm::pickFromCatalogue() {
    settle();
    if (cataloguePages(store).empty()) {
        prompter.inform(refusals::nothingFound);
    } else if (const auto chosen = ask("posgpad"); chosen && !chosen->key.isEmpty()) {
        sale.mode = EntryMode::item;
        sale.enter(chosen->key);
    }
    switchTo(EntryMode::item);
}

void CashierForm::pickCustomer() {
    settle();
    if (const auto chosen = ask(refer::customer.picker, {.key = get(itemBox)}); chosen && !chosen->key.isEmpty())
        set(itemBox, chosen->key);
    moveTo(itemBoxName);
}

void CashierForm::screenKeyboard() {
    moveTo(itemBoxName);
    if (!startScreenKeyboard())
        prompter.inform(refusals::noScreenKeyboard);
    moveTo(itemBoxName);
}

void CashierForm::chooseInvoiceBook() {
    const char* name = settings[setting::invoiceBookChoice] == booksByMachine ? "recpseqset2" : "recpseqset";
    if (forms.has(name))
        ask(name);
    backToEntry();
}

void registerCashierForm(FormRegistry& forms) {
    forms.add<CashierForm>("output3");
    registerCataloguePad(forms);
}

} // namespace qnvex::salesdocs::cashier
