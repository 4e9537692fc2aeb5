/*
 * Builds the sales slip window and answers the stages of a slip's life, from opening and a new
 * slip to saving and printing. The constructor hands the base its kind, editor and views, then
 * arranges either the full window or a plainer layout. Deduction and accessory lines live in
 * cursors of their own, and draft() adds them to the document that the base drafts. Money flows
 * from subtotal() into the header, from there through retax() unless the tax is typed, and ends in
 * addTax().
 */
#include "salesdocs/slips/slip_form.h"

#include "core/calendar/accounts_month.h"
#include "core/settings/accessories.h"
#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "core/settings/report_formats.h"
#include "core/settings/sizes_and_colours.h"
#include "core/settings/system.h"
#include "masterdata/references.h"
#include "salesdocs/refusals.h"
#include "schema/tables/ctm.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "schema/tables/sender.h"
#include "schema/tables/sig.h"
#include "schema/views.h"
#include "trade/form/header_fields.h"
#include "trade/kinds/kinds.h"
#include "trade/kinds/stamp.h"

namespace qnvex::salesdocs {
namespace {

// The two receipt formats win over the by-size setting: with salesPrintBySize on, format 13 still
// gives poutpute, while a format not named here gives poutpcolor.
const char* printFormOf(const Settings& settings) {
    constexpr int invoicePrinterReceipt = 13, receiptPrinterReceipt = 15;
    switch (settings[setting::salesSlipFormat]) {
    case invoicePrinterReceipt:
        return "poutpute";
    case receiptPrinterReceipt:
        return "poutpute2";
    default:
        return settings[setting::salesPrintBySize] ? "poutpcolor" : "poutput";
    }
}

const char* printFormOf(const Settings& settings, SlipLayout layout) {
    switch (layout) {
    case SlipLayout::inPackages:
        return "poutput1";
    case SlipLayout::atListPrice:
        return "poutput2";
    default:
        return printFormOf(settings);
    }
}

RecordEditor editorOf(const Settings& settings, SlipLayout layout) {
    return {"客戶銷貨資料管理系統",       views::outp_v, outp::tradeno, "outpsfmt", "lookoutpbrs",
            printFormOf(settings, layout)};
}

Field ofCustomer(const ColumnDef& column, const QString& caption) {
    return lookedUp(column, caption, outp::ctmno).width(12);
}

Field figure(const ColumnDef& column, const QString& caption) {
    return field(column, caption).amount().readOnly();
}

// The handler keeps its own copies of the column and the function, since it runs after this call
// has returned. The value is worked out when the cursor enters the cell, and a cell already filled
// is left alone.
Handler whenBlank(const ColumnDef& column, std::function<Value(Session&)> value) {
    return [=](Entry& at) {
        if (at.row.value(column.name).isBlank())
            at.row.set(column, value(at.session));
    };
}

/// For a site's script to show.
Items hiddenFields() {
    Items fields{figure(outp::fprepay, "前次預收").shownIf(false), figure(outp::comamt, "獎　　金").shownIf(false),
                 figure(outp::totqty, "數量總計").quantity().shownIf(false)};
    for (const ColumnDef& column : {outp::udfkey1, outp::udfkey2, outp::udfkey3, outp::udfkey4, outp::udfkey5,
                                    outp::udfkey6, outp::udfkey7, outp::udfkey8})
        fields.push_back(field(column, "自訂欄位").width(12).skipped().shownIf(false));
    return fields;
}

Item deductionTotals() {
    return flow(3, {figure(outp::mamt, "銷售總計"), figure(outp::sdamt, "標準總計"), figure(outp::pamt, "折扣金額"),
                    figure(outp::disamt, "折讓金額"), figure(outp::sendamt, "運補金額"),
                    figure(outp::othamt, "其它金額")});
}

} // namespace

// The base is built before layout_ has a value, so its arguments must read chosen. deductions_ and
// accessories_ refer to the cursors that addLines() returns, so subtotal() and draft() see the
// rows of those windows as they stand.
SlipForm::SlipForm(FormContext context, SlipLayout chosen)
    : DocumentForm(context, chosen == SlipLayout::full ? salesSlip() : simpleSalesSlip(chosen),
                   editorOf(context.session.settings, chosen), views::opitem_v,
                   // The plainer layouts do not show a slip that was carried forward.
                   chosen == SlipLayout::full ? "houtput" : nullptr),
      layout_(chosen), deductions_(addLines(views::opitemb_v)), accessories_(addLines(views::opitembl_v)) {
    // Set before the layout is arranged, so that isOn() finds a value under these names. opened()
    // reads two of them to build the kind, so a switch turned on between construction and opening
    // still counts.
    for (const char* name :
         {"pctmnodef", "pkeysales", "pcalmark", "pshowunpay", "pclosechkwz", "paddsalc", "pshowcgrem", "pbackmk"})
        switches[name] = false;
    switches["paddremark"] = 0;
    if (!isFull()) {
        arrange(simpleLayout());
        return;
    }

    arrange(stack({
        headerFields(),
        lineTools(),
        beside({lineColumns(), trade::goodsPhoto(*this)}),
        sideButtons(),
        beside({furtherFields(), trade::TotalsBlock{.subtotalCaption = "金額小計",
                                                    .taxCaption = "外加稅金",
                                                    .rateDialog = "getotax",
                                                    .totalCaption = "銷貨總計"}}),
    }));
    // The hints F7, F8 and F9 in headerFields() name these same keys, so a key changed here must
    // be changed there too.
    setFocusKey(Qt::Key_F5, "ctmno");
    setFocusKey(Qt::Key_F7, "tradedate");
    setFocusKey(Qt::Key_F8, "curtype");
    setFocusKey(Qt::Key_F9, "tkindno");
}

Item SlipForm::headerFields() {
    const auto now = [](Session&) { return QTime::currentTime().toString("hh:mm"); };
    // The notes open read-only when the slip is not being edited. The window may still give an
    // answer then, hence the second test before anything is written back.
    const auto editNotes = [this] {
        const auto notes = ask("remark", {.key = get(outp::rem), .options = {{"readOnly", !isEditing()}}});
        if (notes && isEditing())
            set(outp::rem, notes->key);
    };
    const auto unpaid = [this](Entry& at) { return isOn("pshowunpay") ? getunpay(store, at.row[outp::ctmno]) : 0; };
    Items currency{trade::currencyFields(*this)};
    if (settings[setting::documentsHaveCurrency])
        currency.push_back(keyHint("F8"));
    return rows({
        {trade::numberField(*this, "銷貨單號", "seekoutp"),
         beside({trade::dateField(*this, "銷貨日期", refusals::saleDateMissing), keyHint("F7"),
                 field(outp::tradetime, "出貨時間").skipped().onEnter(whenBlank(outp::tradetime, now))}),
         trade::taxTypeField(*this, "加值稅別"), beside(currency)},
        {customerField(), lookedUp(ctm::ctmname, "客戶名稱", outp::ctmno).width(38),
         beside({ofCustomer(ctm::tel1, "電        話"), ofCustomer(ctm::tel2, "")}),
         beside({ofCustomer(ctm::mobtel, "手機"), ofCustomer(ctm::idno, "統編").width(9)})},
        {salespersonFields(), addressField(), beside({ofCustomer(ctm::attention, "聯  絡  人"), contactField()}),
         beside({field(outp::recpno, "發票號碼").skipped(),
                 check(outp::outmark, "作廢").skipped().tip("可由發票作廢處理系統作處理")})},
        {trade::warehouseField(*this, "出貨庫別"),
         beside({field(outp::remark, "備        註").width(34).phrases().skipped(),
                 button(Icon::more, "備註", editNotes).named("editrem")}),
         beside({trade::documentKindField(*this), keyHint("F9")}),
         beside({field(outp::monthsec, "帳款月份").skipped(), check(outp::stmark, "不計存貨").skipped(),
                 computed(numberColumn("unpaid"), "未收", unpaid).amount().shownIf([this] {
                     // A function and not a plain value, so that the switch can be read after the
                     // form is built. A bare isOn() here would keep the false that the constructor
                     // has just set.
                     return isOn("pshowunpay") && seesPrices();
                 })})},
    });
}

/// Beside the totals: what a clerk seldom looks at.
Item SlipForm::furtherFields() {
    const auto todayInWords = [](Session& session) { return session.format(session.today()); };
    Items charged{
        trade::projectFields(*this),  trade::departmentFields(*this), trade::companyField(*this),
        trade::dataGroupField(*this), trade::keyerField(*this),
    };
    std::ranges::move(hiddenFields(), std::back_inserter(charged));
    std::vector<Tab> pages{
        {"送貨與收款",
         flow(3,
              {field(outp::sendtype, "送貨方式").width(24).phrases().skipped(),
               key(outp::sender, "送貨人員", {sender::sender, "seeksender"}).acceptsUnknown().skipped(), invoiceField(),
               field(outp::payment, "付款方式").width(24).phrases().skipped(),
               field(outp::paymdate, "預計收款").skipped().todayIfEmpty(),
               beside({field(outp::pcashdate, "預收兌現").skipped().onEnter(whenBlank(outp::pcashdate, todayInWords)),
                       combo(outp::signo, "單尾", listOf(sig::signo))
                           .skipped()
                           .shownIf(settings[setting::footerChosenPerDocument])})})},
        {"專案與部門", flow(3, charged)},
    };
    if (settings[setting::salesDeductions] && seesPrices())
        pages.push_back({"扣項合計", deductionTotals()});
    return tabs(pages);
}

// The kind is replaced before the base opens, so that the base opens with the rules the switches
// ask for. A plainer layout keeps the kind it got in the constructor.
void SlipForm::opened() {
    if (isFull())
        kind = salesSlip({.needsSalesperson = isOn("pkeysales"), .earnsCommission = isOn("pcalmark")});
    DocumentForm::opened();
}

// A plainer layout takes at most the last customer, and that only in packages; the keyer, the time
// and the default customer are set for the full layout.
void SlipForm::onNew() {
    DocumentForm::onNew();
    if (!isFull()) {
        if (isOn("pctmnodef") && layout_ == SlipLayout::inPackages)
            set(outp::ctmno, lastCustomer_);
        return;
    }
    trade::stampKeyer(session, header());
    set(outp::tradetime, QTime::currentTime().toString("hh:mm"));
    if (settings[setting::useDefaultCustomer])
        header()
            .set(outp::ctmno, settings[setting::defaultCustomer])
            .set(outp::monthsec, accountsMonth(session, session.today()));
    // Comes after the default customer, so that the last slip's customer wins when both are in
    // use.
    if (isOn("pctmnodef"))
        set(outp::ctmno, lastCustomer_);
}

void SlipForm::beforeEdit() {
    DocumentForm::beforeEdit();
    trade::kinds::refuseConsignmentSlip(header(), "修改");
}

// Forgets the import when a record is shown, so that saving a later new slip does not remove a
// file whose lines it never took.
void SlipForm::onShown() {
    DocumentForm::onShown();
    importedFile_.clear();
}

void SlipForm::onSaved(const trade::Document& slip) {
    // Saving a changed slip leaves the remembered customer and the imported file alone; both
    // belong to new slips.
    if (mode() != Mode::add)
        return;
    lastCustomer_ = slip.header[outp::ctmno];
    // The slip is already saved, so a file that cannot be removed brings a message and not a
    // refusal. A file that has meanwhile gone is passed over in silence.
    if (!importedFile_.isEmpty() && QFile::exists(importedFile_) && !QFile::remove(importedFile_))
        prompter.inform("無法刪除已轉入的檔案: " + importedFile_);
}

void SlipForm::print() {
    logClick("prnbtn");
    ask(editor.printForm, {.key = recordKey(), .options = {{"pbackmk", isOn("pbackmk")}}});
}

void SlipForm::adjust() {
    logClick("showbtn");
    DocumentForm::adjust();
}

// Deductions go in among the lines, after the goods, and so reach the levy that retax() makes by
// goods. Accessories go into extraLines, which that levy is not given.
trade::Document SlipForm::draft() {
    trade::Document slip = DocumentForm::draft();
    slip.lines.insert(slip.lines.end(), deductions_.begin(), deductions_.end());
    slip.extraLines = {accessories_.begin(), accessories_.end()};
    return slip;
}

// Rows without goods are passed over. The header must be written before the tax is settled,
// because retax() starts from its outp::amount. Both branches end in addTax(): with taxIsTyped the
// tax is not worked out, otherwise retax() does that first.
void SlipForm::subtotal() {
    trade::Subtotals subtotals(session, amountDecimals());
    for (const Row& line : items | std::views::filter(trade::hasGoods))
        subtotals.add(line);
    for (const Row& line : deductions_)
        subtotals.deduct(line);
    subtotals.writeTo(header());
    settings[setting::taxIsTyped] ? addTax() : retax();
}

void SlipForm::retax() {
    const int places = trade::taxDecimals(session, header(), amountDecimals());
    Decimal base = get(outp::amount);
    if (settings[setting::taxByGoods]) {
        // Taken from the draft and not from items, because the deductions belong in the base too.
        auto lines = draft().lines;
        base = trade::levyOf(store, lines, places).taxable;
    }
    set(outp::tax, trade::taxOn(settings, header(), base, places));
    addTax();
}

void registerSlipForm(FormRegistry& forms) {
    forms.add<SlipForm>("output");
    forms.add<SlipForm>("output1", SlipLayout::inPackages);
    forms.add<SlipForm>("output2", SlipLayout::atListPrice);
}

} // namespace qnvex::salesdocs
