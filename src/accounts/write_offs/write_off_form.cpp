#include "accounts/write_offs/write_off_form.h"

#include "core/lookup/lookup.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "masterdata/references.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outp.h"
#include "schema/views.h"
#include "trade/form/header_fields.h"

namespace qnvex::accounts {
namespace {

RecordEditor editorOf() {
    return {"銷貨應收沖帳管理系統", views::cashin_v, cashin::cashino, "cashinsfmt", "lookcashibrs", "pcashi"};
}

Field amountBox(const ColumnDef& column, const QString& caption) {
    return field(column, caption).amount().width(12);
}

} // namespace

WriteOffForm::WriteOffForm(FormContext context)
    : DocumentForm(context, trade::writeOffKind(trade::receivables()), editorOf(), views::cashtra_v, "hcashin"),
      ledger_(trade::receivables()), cheques_(addLines(views::checkin_v)), returns_(addLines(views::cashtrb_v)) {
    arrange(stack({headerFields(), paymentFields(), profitFields(), pages()}));
    setFocusKey(Qt::Key_F5, "ctmno");
    setFocusKey(Qt::Key_F6, "xbrowse1");
    setFocusKey(Qt::Key_F7, "datadate");
}

Item WriteOffForm::headerFields() {
    const bool fromSlips = settings[setting::salesSettlementStyle] != 0;
    const bool showsAdvance = settings[setting::writeOffShowsPrepaymentBalance];
    return rows({
        {trade::numberField(*this, "沖帳序號", "seekcashin"),
         beside({trade::dateField(*this, "沖帳日期", "收款日期未輸入"), trade::calendarButton(*this), keyHint("F7")}),
         trade::documentKindField(*this)},
        {beside({customerField(), keyHint("F5")}), lookedUp(ctm::ctmname, "客戶名稱", cashin::ctmno).width(24),
         field(cashin::monthsec, "帳款月份").width(10),
         check(cashin::ctm2mark, "集團").tip("點選此欄,代入未沖時客戶代號為客戶廠編")},
        {trade::currencyFields(*this, trade::CurrencyShown::always),
         combo(cashin::salesno, "業務人員", refer::salespeople).skipped(),
         key(cashin::otradeno, "來　　源", {outp::tradeno, "seekoutp"})
             .skipped()
             .tip("此單號為經銷貨單直接沖帳之銷貨單號")
             .shownIf(fromSlips),
         field(cashin::nowprepay, "預收餘額").readOnly().shownIf(showsAdvance)},
        {trade::projectFields(*this), trade::departmentFields(*this), trade::companyField(*this)},
        {field(cashin::remark, "備        註").width(60).lines(1).phrases().skipped()},
    });
}

Item WriteOffForm::customerField() {
    const auto query = [this] {
        trade::requireEditing(*this);
        if (const auto chosen = ask("ctmsfmt"); chosen && !chosen->key.isEmpty())
            set(cashin::ctmno, chosen->key);
        moveTo(cashin::ctmno);
    };
    return beside({key(cashin::ctmno, "客戶代號", refer::customer).onLeave([this] { takeCustomer(); }),
                   button(Icon::more, "客戶資料查詢", query).named("ctmsfmt").whileEditing().needsForm("ctmsfmt")});
}

/// The customer's advance of the currency is used whole; an edit keeps what was used until the customer changes.
void WriteOffForm::takeCustomer() {
    const QString customer = get(cashin::ctmno);
    if (mode() != Mode::add && customer == customerTaken_)
        return;
    customerTaken_ = customer;
    if (const auto left = trade::advanceLeft(session, ledger_, customer, get(cashin::curtype)))
        set(cashin::prepay, *left);
    if (const auto found = store.first(from(ctm::table).where(ctm::ctmno == customer)))
        header()
            .set(cashin::salesno, (*found)[ctm::salesno])
            .set(cashin::deptno, cashin::deptno.fit((*found)[ctm::deptno]));
    if (mode() == Mode::add)
        customerUnpaid_ = trade::unpaidInHomeCurrency(session, ledger_, customer);
}

Item WriteOffForm::paymentFields() {
    const auto detail = [this](const char* dialog) { return [this, dialog] { ask(dialog, {.record = &header()}); }; };
    // Discount, returns and the other payments are no money received.
    const auto paid = [this](const ColumnDef& column, const QString& caption, bool received = false) {
        return amountBox(column, caption).skipped().onLeave([this, received] {
            totalPayment();
            if (received)
                takeReceived();
        });
    };
    return framed(
        "本次收款沖帳",
        flow(5,
             {
                 paid(cashin::cashpay, "現金", true),
                 beside({paid(cashin::ttpay, "匯款", true),
                         button(Icon::more, "匯款明細", detail("getttrem")).named("getttrem")}),
                 paid(cashin::checkpay, "期票", true),
                 paid(cashin::dispay, "折讓"),
                 paid(cashin::prepay, "預收", true),
                 paid(cashin::backpay, "退貨"),
                 beside({paid(cashin::oth1pay, "其它1"),
                         button(Icon::more, "其它1明細", detail("geto1rem")).named("geto1rem")}),
                 beside({paid(cashin::oth2pay, "其它2"),
                         button(Icon::more, "其它2明細", detail("geto2rem")).named("geto2rem")}),
                 amountBox(cashin::totpay, "沖帳總計").readOnly(),
                 beside(
                     {button("代入未沖", [this] { bringIn(); })
                          .named("getunpay")
                          .hotKey('B')
                          .tip("按左鍵,可自動抓取未沖帳資料"),
                      button("自動沖帳", [this] { allocate(); }).named("autopay").hotKey('W').tip("按左鍵,自動沖帳")}),
             }));
}

Item WriteOffForm::profitFields() {
    const bool shown = settings[setting::writeOffShowsPerformance];
    if (!shown)
        return gap();
    const auto typed = [this](const ColumnDef& column, const QString& caption) {
        return amountBox(column, caption).skipped().onLeave([this] { reprofit(); });
    };
    return stack({label("毛利計算:    實收-        稅額-        成本    自行輸入"),
                  beside({typed(cashin::amount, "實        收"), typed(cashin::taxpay, "實收稅額"),
                          typed(cashin::cost, "成本"), amountBox(cashin::profit, "毛利").readOnly()})});
}

void WriteOffForm::opened() {
    DocumentForm::opened();
    if (!arguments.option("slip").toText().isEmpty())
        openFromSlip();
}

/// From a sales slip: the write-off that was made from it, or a new one that brings in the slip's customer.
void WriteOffForm::openFromSlip() {
    const QString slip = arguments.option("slip").toText().trimmed();
    if (const auto made = store.first(from(cashin::table).where(cashin::otradeno == slip))) {
        if (!showRecord((*made)[cashin::cashino]))
            return;
        if (!rights.allows(Right::edit))
            throw notPermitted();
        edit();
        return;
    }
    if (!rights.allows(Right::add))
        throw notPermitted();
    slipCustomer_ = arguments.option("partner").toText().trimmed();
    slipNumber_ = slip;
    slipSalesperson_ = arguments.option("salesno").toText().trimmed();
    add();
}

void WriteOffForm::onNew() {
    DocumentForm::onNew();
    showsSums_ = true;
    listedTotal_ = listedUnpaid_ = customerUnpaid_ = Decimal();
    customerTaken_.clear();
    if (settings[setting::salesSettlementStyle] != 1 || slipCustomer_.isEmpty())
        return;
    set(cashin::ctmno, slipCustomer_);
    if (!slipNumber_.isEmpty())
        set(cashin::otradeno, slipNumber_);
    if (!slipSalesperson_.isEmpty())
        set(cashin::salesno, slipSalesperson_);
    takeCustomer();
    if (!slipSalesperson_.isEmpty())
        set(cashin::salesno, slipSalesperson_);
    bringIn();
}

void WriteOffForm::onShown() {
    DocumentForm::onShown();
    if (!isEditing())
        showsSums_ = false;
    // What the opened write-off holds is the customer's as it was taken.
    customerTaken_ = get(cashin::ctmno);
}

void WriteOffForm::print() {
    logClick("prnbtn");
    ask(editor.printForm, {.key = recordKey().left(10)});
}

trade::Document WriteOffForm::draft() {
    trade::Document writeOff = DocumentForm::draft();
    writeOff.cheques = {cheques_.begin(), cheques_.end()};
    writeOff.extraLines = {returns_.begin(), returns_.end()};
    return writeOff;
}

bool WriteOffForm::storeRecord() {
    askCost();
    return DocumentForm::storeRecord();
}

/// The profit block, where the settings show it: what was received, and the cost of the goods settled.
void WriteOffForm::askCost() {
    if (!settings[setting::writeOffShowsPerformance])
        return;
    if (get(cashin::amount) == 0)
        takeReceived();
    if (get(cashin::cost) == 0) {
        std::vector<Row> slips, returned;
        std::ranges::copy_if(items, std::back_inserter(slips), kind.lines.keeps);
        std::ranges::copy_if(returns_, std::back_inserter(returned), kind.extraLines.keeps);
        const Decimal cost = trade::costOf(session, ledger_, slips, returned);
        if (prompter.confirm("成本是否全額代入"))
            set(cashin::cost, cost.rounded(amountDecimals()));
    }
    reprofit();
}

void registerWriteOffForm(FormRegistry& forms) {
    forms.add<WriteOffForm>("cashin");
}

} // namespace qnvex::accounts
