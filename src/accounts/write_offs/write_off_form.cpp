/*
 * Builds the entry form that settles a partner's account, one class serving customer receipts and
 * supplier payments, with a WriteOffProfile choosing the ledger, views, words and layout. The
 * constructor stacks header, payment boxes, profit block and pages; afterwards the boxes drive the
 * work through their leave handlers, which take the partner's advance, refresh the total and feed
 * the profit. Opening with a slip edits the write-off already made from it or starts a new one,
 * where onNew presets the partner before it calls takePartner and then bringIn. Saving gathers a
 * draft, asks for the cost and copies the header again before storing.
 */
#include "accounts/write_offs/write_off_form.h"

#include "accounts/refusals.h"
#include "core/lookup/lookup.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "masterdata/references.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashotra.h"
#include "schema/tables/cashout.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outp.h"
#include "schema/tables/sup.h"
#include "schema/views.h"
#include "trade/form/header_fields.h"

namespace qnvex::accounts {
namespace {

// The members are filled by position and each is a plain string pointer, so a word in the wrong
// place still compiles and turns up as the wrong caption or query name. A member added to
// WriteOffWords has to be inserted at the same place here and in paymentWords. The sales layout
// spells out seekcashin, 現金 and 預收 itself, so changing those words here does not reach its boxes.
constexpr WriteOffWords receiptWords{
    "銷貨應收沖帳管理系統",
    "cashinsfmt",
    "lookcashibrs",
    "pcashi",
    "hcashin",
    "seekcashin",
    "客戶名稱",
    "ctmsfmt",
    "客戶資料查詢",
    "本次收款沖帳",
    "現金",
    "預收",
    "銷貨沖帳",
    "退貨沖帳",
    "銷貨單號",
    "seekoutp",
    "銷貨日期",
    "銷貨金額",
    "目前未收額",
    "應收",
    "本客戶目前未收總計金額(所有金額經匯率轉換合計)",
    "銷貨金額合計",
    "目前未收額合計",
    "seekoutpback",
    "出貨單號",
    "訂單單號",
    "付   款  銀  行",
    "託收銀行",
};
constexpr WriteOffWords paymentWords{
    "進貨應付沖帳管理系統",
    "cashoutsfmt",
    "lookcashobrs",
    "pcasho",
    "hcashout",
    "seekcashout",
    "廠商名稱",
    "supssfmt",
    "廠商資料查詢視窗",
    "本次付款沖帳",
    "付現",
    "預付",
    "進貨沖帳明細",
    "退貨沖帳明細",
    "進貨單號",
    "seekinp",
    "進貨日期",
    "進貨金額",
    "目前未付額",
    "應付",
    "本廠商目前未付總計金額(所有金額經匯率轉換合計)",
    "進貨金額合計",
    "目前未付額合計",
    "seekibp",
    "進貨單號",
    "採購單號",
    "付    款   說   明",
    "付款銀行",
};

// Both tables have static storage, so the reference that the form keeps in words_ stays valid for
// as long as the form lives.
const WriteOffWords& wordsOf(WriteOffProfile profile) {
    return profile.payable ? paymentWords : receiptWords;
}

const trade::Ledger& ledgerOf(WriteOffProfile profile) {
    return profile.payable ? trade::payables() : trade::receivables();
}

RecordEditor editorOf(WriteOffProfile profile) {
    const WriteOffWords& words = wordsOf(profile);
    return {words.caption,
            profile.payable ? views::cashout_v : views::cashin_v,
            profile.payable ? cashout::cashino : cashin::cashino,
            words.search,
            words.browse,
            words.print};
}

Field amountBox(const ColumnDef& column, const QString& caption) {
    return field(column, caption).amount().width(12);
}

} // namespace

// The base class is constructed before any member exists, so its arguments are worked out from
// chosen and not from profile_, ledger_ or words_. The cheque and return cursors come from
// addLines; the form holds only references to them, which draft and the pages use.
WriteOffForm::WriteOffForm(FormContext context, WriteOffProfile chosen)
    : DocumentForm(context, trade::writeOffKind(ledgerOf(chosen)), editorOf(chosen),
                   chosen.payable ? views::cashotra_v : views::cashtra_v, wordsOf(chosen).history),
      ledger_(ledgerOf(chosen)), cheques_(addLines(chosen.payable ? views::checkout_v : views::checkin_v)),
      returns_(addLines(chosen.payable ? views::cashotrb_v : views::cashtrb_v)), profile_(chosen),
      words_(wordsOf(chosen)) {
    arrange(stack({headerFields(), paymentFields(), profitFields(), pages()}));
    setFocusKey(Qt::Key_F5, partner().name.toString());
    setFocusKey(Qt::Key_F6, "xbrowse1");
    if (profile_.payable)
        setFocusKey(Qt::Key_F8, "cashpay");
    else
        setFocusKey(Qt::Key_F7, "datadate");
    // The payments are passed on the way to the lines; a clerk in the cash goes on to the cheques by Enter.
    const Handler inCash = [this] { return current() && current()->answersTo("cashpay"); };
    // Qt reports the keypad's Enter with KeypadModifier set, which makes it a different
    // combination from the plain keys, so it needs an entry of its own. The inCash condition
    // limits the jump to the cash box.
    for (const QKeyCombination enter : {QKeyCombination(Qt::Key_Return), QKeyCombination(Qt::Key_Enter),
                                        QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter)})
        onKey(
            enter, [this] { moveTo("checkpay"); }, inCash);
}

// The partner's column depends on the ledger and so is looked up here, while header fields such as
// the remark are addressed through the cashin constants on both sides.
Column<QString> WriteOffForm::partner() const {
    return ledger_.of(ledger_.writeOffs, ledger_.partner);
}

Item WriteOffForm::headerFields() {
    if (profile_.payable)
        return rows({
            {trade::numberField(*this, "沖帳序號", words_.picker),
             beside({trade::dateField(*this, "沖帳日期", "沖帳日期未輸入"), trade::calendarButton(*this)}),
             trade::currencyFields(*this, trade::CurrencyShown::always)},
            {beside({partnerField(), keyHint("F5")}), lookedUp(sup::supname, "廠商名稱", partner()).width(24),
             field(cashin::monthsec, "帳款月份").width(10)},
            {trade::projectFields(*this), trade::departmentFields(*this), trade::companyField(*this)},
            {field(cashin::remark, "備        註").width(60).lines(1).phrases().skipped()},
        });
    // Both settings are read once, while the form is being built, so a change shows in the next
    // form that is opened. Any style but 0 shows the source slip, whereas onNew presets a receipt
    // from a slip only under style 1.
    const bool fromSlips = settings[setting::salesSettlementStyle] != 0;
    const bool showsAdvance = settings[setting::writeOffShowsPrepaymentBalance];
    return rows({
        {trade::numberField(*this, "沖帳序號", "seekcashin"),
         beside({trade::dateField(*this, "沖帳日期", refusals::receiptDateMissing), trade::calendarButton(*this),
                 keyHint("F7")}),
         trade::documentKindField(*this)},
        {beside({partnerField(), keyHint("F5")}), lookedUp(ctm::ctmname, "客戶名稱", cashin::ctmno).width(24),
         field(cashin::monthsec, "帳款月份").width(10),
         check(cashin::ctm2mark, "集團").tip("點選此欄,代入未沖時客戶代號為客戶廠編")},
        {trade::currencyFields(*this, trade::CurrencyShown::always),
         combo(cashin::salesno, "業務人員", refer::salespeople).skipped(),
         key(cashin::otradeno, "來　　源", {outp::tradeno, "seekoutp", nullptr, outp::tradedate})
             .skipped()
             .tip("此單號為經銷貨單直接沖帳之銷貨單號")
             .shownIf(fromSlips),
         field(cashin::nowprepay, "預收餘額").readOnly().shownIf(showsAdvance)},
        {trade::projectFields(*this), trade::departmentFields(*this), trade::companyField(*this)},
        {field(cashin::remark, "備        註").width(60).lines(1).phrases().skipped()},
    });
}

Item WriteOffForm::partnerField() {
    // The cursor goes to the partner box even when the query is cancelled. Leaving that box is
    // what runs takePartner, so a code chosen in the query is taken in the same way as a typed
    // one.
    const auto query = [this] {
        trade::requireEditing(*this);
        if (const auto chosen = ask(words_.partnerQuery); chosen && !chosen->key.isEmpty())
            set(partner(), chosen->key);
        moveTo(partner());
    };
    return beside(
        {key(partner(), ledger_.partnerCaption, profile_.payable ? refer::supplier : refer::customer).onLeave([this] {
             takePartner();
         }),
         button(Icon::more, words_.partnerTip, query)
             .named(words_.partnerQuery)
             .whileEditing()
             .needsForm(words_.partnerQuery)});
}

/// The partner's advance of the currency is used whole; an edit keeps what was used until the partner changes.
void WriteOffForm::takePartner() {
    // While adding, the partner is taken each time its box is left, even with an unchanged code,
    // so the advance is read again for the currency now in the header. In an edit an unchanged
    // code ends here and the stored prepay stands.
    const QString code = get(partner());
    if (mode() != Mode::add && code == partnerTaken_)
        return;
    partnerTaken_ = code;
    if (const auto left = trade::advanceLeft(session, ledger_, code, get(cashin::curtype)))
        set(cashin::prepay, *left);
    // The customer's own salesperson and department replace what the header holds; a code that is
    // not found leaves both as they were.
    if (!profile_.payable)
        if (const auto found = store.first(from(ctm::table).where(ctm::ctmno == code)))
            header()
                .set(cashin::salesno, (*found)[ctm::salesno])
                .set(cashin::deptno, cashin::deptno.fit((*found)[ctm::deptno]));
    // The figure appears only while showsSums_ is set, which onNew does, so the sum is fetched for
    // a new write-off and an edit is spared the query.
    if (mode() == Mode::add)
        partnerUnpaid_ = trade::unpaidInHomeCurrency(session, ledger_, code);
}

Item WriteOffForm::paymentFields() {
    // The inner function copies the dialog's name, so it can outlive this call. The dialog is
    // handed a pointer to the live header row, not a copy of it.
    const auto detail = [this](const char* dialog) { return [this, dialog] { ask(dialog, {.record = &header()}); }; };
    // Discount, returns and the other payments are no money received.
    const auto paid = [this](const ColumnDef& column, const QString& caption, bool received = false) {
        // Each payment box refreshes the total when it is left. On the sales side cash,
        // remittance, cheques and advance also run takeReceived for the profit block; on the
        // payment side no box is marked as received, because there is no such block.
        return amountBox(column, caption).skipped().onLeave([this, received] {
            totalPayment();
            if (received)
                takeReceived();
        });
    };
    // The cheques' details are on a page of their own.
    const auto cheques = [&](bool received) {
        return beside({paid(cashin::checkpay, "期票", received), keyHint("Ctrl+PgDn:票據明細")});
    };
    const auto commands = beside(
        {button("代入未沖", [this] { bringIn(); }).named("getunpay").hotKey('B').tip("按左鍵,可自動抓取未沖帳資料"),
         button("自動沖帳", [this] { allocate(); }).named("autopay").hotKey('W').tip("按左鍵,自動沖帳")});
    if (profile_.payable)
        return framed(
            words_.payments,
            flow(4, {beside({paid(cashin::cashpay, words_.cash), keyHint("F8")}), cheques(false),
                     paid(cashin::dispay, "折讓"), paid(cashin::prepay, words_.advance), paid(cashin::ttpay, "匯款"),
                     paid(cashin::backpay, "退貨"), amountBox(cashin::totpay, "沖帳總計").readOnly(), commands}));
    return framed(words_.payments,
                  flow(5, {
                              paid(cashin::cashpay, "現金", true),
                              beside({paid(cashin::ttpay, "匯款", true),
                                      button(Icon::more, "匯款明細", detail("getttrem")).named("getttrem")}),
                              cheques(true),
                              paid(cashin::dispay, "折讓"),
                              paid(cashin::prepay, "預收", true),
                              paid(cashin::backpay, "退貨"),
                              beside({paid(cashin::oth1pay, "其它1"),
                                      button(Icon::more, "其它1明細", detail("geto1rem")).named("geto1rem")}),
                              beside({paid(cashin::oth2pay, "其它2"),
                                      button(Icon::more, "其它2明細", detail("geto2rem")).named("geto2rem")}),
                              amountBox(cashin::totpay, "沖帳總計").readOnly(),
                              commands,
                          }));
}

Item WriteOffForm::profitFields() {
    // askCost tests the same two conditions. They have to change together, or saving would ask for
    // a cost whose boxes are not on the form. The gap keeps the block's place in the constructor's
    // stack.
    const bool shown = !profile_.payable && settings[setting::writeOffShowsPerformance];
    if (!shown)
        return gap();
    const auto typed = [this](const ColumnDef& column, const QString& caption) {
        return amountBox(column, caption).skipped().onLeave([this] { reprofit(); });
    };
    // By the formula in the label, 1050 received with 50 of tax and a cost of 700 leaves a profit
    // of 300. The profit box is read-only because it follows the other three.
    return stack({label("毛利計算:    實收-        稅額-        成本    自行輸入"),
                  beside({typed(cashin::amount, "實        收"), typed(cashin::taxpay, "實收稅額"),
                          typed(cashin::cost, "成本"), amountBox(cashin::profit, "毛利").readOnly()})});
}

void WriteOffForm::opened() {
    DocumentForm::opened();
    if (!arguments.option("slip").toText().isEmpty())
        openFromSlip();
}

/// From a slip: the write-off that was made from it, or a new one that brings in the slip's partner. A payment is
/// found by the slip that it settles, since it keeps no slip of its own.
void WriteOffForm::openFromSlip() {
    const QString slip = arguments.option("slip").toText().trimmed();
    const Query made = profile_.payable ? from(cashotra::table).where(cashotra::tradeno == slip)
                                        : from(cashin::table).where(cashin::otradeno == slip);
    if (const auto found = store.first(made)) {
        // When showRecord returns false the opening ends here, with no edit begun and no new
        // write-off started in its place.
        if (!showRecord((*found)[cashin::cashino]))
            return;
        if (!rights.allows(Right::edit))
            throw notPermitted();
        edit();
        return;
    }
    if (!rights.allows(Right::add))
        throw notPermitted();
    // onNew reads these members for its presets, so they have to be filled before add starts the
    // new write-off.
    slipPartner_ = arguments.option("partner").toText().trimmed();
    slipNumber_ = slip;
    slipSalesperson_ = arguments.option("salesno").toText().trimmed();
    add();
}

void WriteOffForm::onNew() {
    DocumentForm::onNew();
    showsSums_ = true;
    // The figures of the previous entry are cleared before the presets below, because takePartner
    // fills partnerUnpaid_ again.
    listedTotal_ = listedUnpaid_ = partnerUnpaid_ = Decimal();
    partnerTaken_.clear();
    if (profile_.payable) {
        if (slipPartner_.isEmpty())
            return;
        set(partner(), slipPartner_);
        // The currency has to be in the header before takePartner, which looks up the advance by
        // partner and currency together.
        if (const QString currency = arguments.option("curtype").toText(); !currency.trimmed().isEmpty())
            set(cashin::curtype, currency);
        takePartner();
        bringIn();
        return;
    }
    if (settings[setting::salesSettlementStyle] != 1 || slipPartner_.isEmpty())
        return;
    set(cashin::ctmno, slipPartner_);
    if (!slipNumber_.isEmpty())
        set(cashin::otradeno, slipNumber_);
    if (!slipSalesperson_.isEmpty())
        set(cashin::salesno, slipSalesperson_);
    takePartner();
    // takePartner has just put the customer's usual salesperson into the header, so the one handed
    // over by the slip is set a second time to win over it.
    if (!slipSalesperson_.isEmpty())
        set(cashin::salesno, slipSalesperson_);
    bringIn();
}

void WriteOffForm::onShown() {
    DocumentForm::onShown();
    if (!isEditing())
        showsSums_ = false;
    // What the opened write-off holds is the partner's as it was taken.
    partnerTaken_ = get(partner());
}

void WriteOffForm::print() {
    logClick("prnbtn");
    ask(editor.printForm, {.key = recordKey().left(10)});
}

trade::Document WriteOffForm::draft() {
    // The base draft knows nothing of the two cursors that this form added, so their rows are
    // copied in here. The returns travel as extraLines, the name under which askCost also finds
    // the rule for which of them to keep.
    trade::Document writeOff = DocumentForm::draft();
    writeOff.cheques = {cheques_.begin(), cheques_.end()};
    writeOff.extraLines = {returns_.begin(), returns_.end()};
    return writeOff;
}

bool WriteOffForm::storeRecord() {
    trade::Document typed = draft();
    if (isEditing())
        trade::refusePagesAgainstBoxes(session, ledger_, typed);
    // The draft was taken before this call, which may still change amount, cost and profit in the
    // header. Without the copy that follows, those changes would be missing from what is stored.
    askCost();
    // The profit block writes into the header alone.
    typed.header = header();
    return storeDraft(typed);
}

/// The profit block, where the settings show it: what was received, and the cost of the goods settled.
void WriteOffForm::askCost() {
    if (profile_.payable || !settings[setting::writeOffShowsPerformance])
        return;
    // Zero stands for not yet filled in: a received amount or cost that was typed is kept, and
    // only a zero one is worked out. If the clerk declines the question, the cost stays zero and
    // the next save asks again.
    if (get(cashin::amount) == 0)
        takeReceived();
    if (get(cashin::cost) == 0) {
        // Lines that the document kind would not keep are left out first, so that a blank line in
        // a grid does not reach costOf.
        std::vector<Row> slips, returned;
        std::ranges::copy_if(items, std::back_inserter(slips), kind.lines.keeps);
        std::ranges::copy_if(returns_, std::back_inserter(returned), kind.extraLines.keeps);
        const Decimal cost = trade::costOf(session, ledger_, slips, returned);
        if (prompter.confirm("成本是否全額代入"))
            set(cashin::cost, cost.rounded(amountDecimals()));
    }
    reprofit();
}

// Both names open the same class, and the profile given here is the only thing that tells a
// receipt from a payment.
void registerWriteOffForm(FormRegistry& forms) {
    forms.add<WriteOffForm>("cashin", WriteOffProfile{.payable = false});
    forms.add<WriteOffForm>("cashout", WriteOffProfile{.payable = true});
}

} // namespace qnvex::accounts
