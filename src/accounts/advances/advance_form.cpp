#include "accounts/advances/advance_form.h"

#include "accounts/advances/advances.h"
#include "core/lookup/lookup.h"
#include "core/settings/operation.h"
#include "masterdata/references.h"
#include "schema/tables/account.h"
#include "schema/tables/company.h"
#include "schema/tables/ctm.h"
#include "schema/tables/currency.h"
#include "schema/tables/goods.h"
#include "schema/tables/preout.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "trade/document/document.h"
#include "trade/document/save.h"
#include "trade/settlement/advance.h"

namespace qnvex::accounts {
namespace {

RecordEditor advanceEditor() {
    return {"預收款管理系統", preout::table, preout::cashino, "preoutsfmt", "lookpreoutbrs", "ppreout"};
}

const Reference order{salc::salcno, "seeksalc"};
const Reference company{company::titleno, "seekcompany"};

} // namespace

AdvanceForm::AdvanceForm(FormContext context)
    : RecordForm(std::move(context), advanceEditor()), ledger_(trade::receivables()),
      kind_(trade::advanceKind(ledger_)), numbering_(session, ledger_.advanceNumbering) {
    decimals.amount = trade::amountDecimals(session, ledger_.decimals, header());
    arrange(body());
}

Item AdvanceForm::body() {
    const bool hasCurrency = settings[setting::documentsHaveCurrency];
    const auto amount = [](const ColumnDef& column, const QString& caption) {
        return field(column, caption).amount().width(14);
    };
    return rows({
        {mainKey(preout::cashino, "收款單號", "seekpreout").enabledIf(false),
         beside({field(preout::datadate, "收款日期").onLeave([this](Entry& at) { return previewNumber(at); }),
                 calendar(preout::datadate)})},
        {beside({key(preout::ctmno, "客戶代號", refer::customer).onChange([this] { takeCustomer(); }),
                 button(Icon::more, "查詢客戶資料", [this] { findCustomer(); }).named("ctmsfmt").whileEditing()}),
         lookedUp(ctm::ctmname, "客戶名稱", preout::ctmno).width(24),
         lookedUp(ctm::attention, "聯絡人", preout::ctmno).width(12)},
        {combo(preout::curtype, "幣　　別", listOf(currency::curtype, currency::exrate)).width(4).onLeave([this] {
             takeCurrency();
         }),
         field(preout::exrate, "匯率NT$").width(10).shownIf(hasCurrency), gap()},
        {amount(preout::cashpay, "預收現金").onLeave([this] { total(); }),
         amount(preout::chkpay, "預收期票").onLeave([this] { total(); }),
         amount(preout::preamt, "合計預收").readOnly()},
        {beside({key(preout::salcno, "訂單單號", order),
                 button(Icon::more, "按此鈕可查詢訂單資料", [this] { findOrder(); }).named("salcsfmt").whileEditing(),
                 button("帶訂單", [this] { bringOrderLines(); })
                     .named("orderlines")
                     .tip("按此鈕可帶訂單資料")
                     .whileEditing()}),
         lookedUp(salc::ctmpo, "客戶訂單", preout::salcno).width(20),
         field(preout::otradeno, "銷貨單號").readOnly().shownIf(settings[setting::salesShowsAdvanceReceipt])},
        {key(preout::titleno, "公司代號", company).skipped(),
         combo(preout::deptno, "部門代號", refer::departments).skipped(),
         combo(preout::salesno, "業務人員", refer::salespeople).skipped()},
        {framed("票據資料", chequeFields())},
        {field(preout::rem, "備　　註").width(60).lines(3).phrases().skipped()},
    });
}

Item AdvanceForm::chequeFields() {
    return rows({
        {field(preout::checkno, "支票號碼").onChange([this](Entry& at) { return checkCheque(at); }),
         field(preout::amount, "票面金額").amount().width(14).onEnter([this] {
             if (get(preout::amount).isZero())
                 set(preout::amount, get(preout::chkpay));
         }),
         beside({field(preout::cashdate, "兌現日期").todayIfEmpty(), calendar(preout::cashdate)}),
         check(preout::outplace, "外地")},
        {field(preout::paybank, "付款銀行").width(20),
         beside({combo(preout::accno, "託收銀行", listOf(account::accno, account::accname)).width(10),
                 lookedUp(account::accname, "/", preout::accno).width(20)})},
    });
}

Command AdvanceForm::calendar(const ColumnDef& date) {
    const auto pick = [this, date] {
        const auto day = ask("zrcalendar", {.key = header().value(date.name).to<Date>().toIso()});
        if (day && !day->key.isEmpty())
            set(date, Date::fromIso(day->key));
    };
    return button(Icon::calendar, "萬年曆", pick).named("calendar" + date.name.toString()).whileEditing();
}

/// Its salesperson and department become the advance's, when the customer is typed or changed: passing the box leaves
/// what the clerk chose.
void AdvanceForm::takeCustomer() {
    const auto customer = store.first(from(ctm::table).where(ctm::ctmno == get(preout::ctmno)));
    if (!customer || get(preout::ctmno).isEmpty())
        return;
    set(preout::salesno, (*customer)[ctm::salesno]);
    set(preout::deptno, (*customer)[ctm::deptno]);
}

void AdvanceForm::takeCurrency() {
    if (get(preout::exrate).isZero())
        set(preout::exrate, getfldname(store, currency::exrate, currency::curtype, get(preout::curtype)));
}

void AdvanceForm::total() {
    set(preout::preamt, get(preout::cashpay) + get(preout::chkpay));
}

/// A new advance shows the number that its date gives. An empty date is asked about: OK goes back to it.
bool AdvanceForm::previewNumber(Entry& at) {
    if (mode() != Mode::add)
        return true;
    if (at.row[preout::datadate].isEmpty() &&
        prompter.show({BoxKind::stopOrCancel, ledger_.advanceDateCaption + "未輸入"}) == Answer::ok)
        return false;
    set(preout::cashino, numbering_.preview(get(preout::datadate)));
    return true;
}

/// A number on file may be typed, once confirmed, and brings its cheque's particulars. The save writes the advance's
/// own row of it: another document's cheque is never changed.
bool AdvanceForm::checkCheque(Entry& at) {
    const auto found = trade::chequeNumbered(session, ledger_, at.row[preout::checkno]);
    if (!found)
        return true;
    if (!prompter.confirm("此支票號碼已存在,確認嗎?"))
        return false;
    if (found->value(ledger_.partner.name).toText() != get(preout::ctmno) &&
        !prompter.confirm(ledger_.chequeOfAnotherPartner))
        return false;
    for (const ColumnDef& column : ledger_.advanceCheque)
        set(column, found->value(column.name));
    return true;
}

void AdvanceForm::findCustomer() {
    if (const auto chosen = ask("ctmsfmt"); chosen && !chosen->key.trimmed().isEmpty())
        set(preout::ctmno, chosen->key);
    moveTo(preout::ctmno);
}

void AdvanceForm::findOrder() {
    if (const auto chosen = ask("salcsfmt"))
        set(preout::salcno, chosen->key.trimmed());
}

/// The remark becomes the order's lines, one to a line: code, name and quantity.
void AdvanceForm::bringOrderLines() {
    const int places = session.decimals().quantity;
    QString lines;
    for (const Row& line : store.fetch(from(sitem::table)
                                           .select({sitem::goodno, sitem::tradeqty})
                                           .where(sitem::salcno == get(preout::salcno))
                                           .orderBy({rowId(sitem::table)})))
        lines += line[sitem::goodno].trimmed() + "," +
                 getfldname(store, goods::goodname, goods::goodno, line[sitem::goodno]).trimmed() + "," +
                 line[sitem::tradeqty].toFixed(places).trimmed() + "\r";
    set(preout::rem, lines);
}

void AdvanceForm::opened() {
    RecordForm::opened();
    if (!arguments.options.contains("partner"))
        return;
    add();
    set(preout::ctmno, arguments.option("partner"));
    takeCustomer();
    set(preout::otradeno, arguments.option("slip"));
    if (!arguments.option("curtype").toText().isEmpty())
        set(preout::curtype, arguments.option("curtype"));
    if (!arguments.option("exrate").isBlank())
        set(preout::exrate, arguments.option("exrate"));
    refresh();
}

void AdvanceForm::onNew() {
    set(preout::datadate, session.today());
    set(preout::cashino, numbering_.preview(session.today()));
    set(preout::psalesno, session.user.code);
    set(preout::curtype, settings[setting::homeCurrency]);
    set(preout::exrate, 1);
    moveTo(preout::datadate);
}

void AdvanceForm::beforeEdit() {
    trade::checkEditable(session, kind_, header());
}

bool AdvanceForm::storeRecord() {
    const trade::Document saved = trade::save(session, kind_, {.header = header()});
    header().copyFrom(saved.header).setId(saved.header.id());
    return true;
}

bool AdvanceForm::eraseRecord() {
    return trade::erase(session, kind_, recordKey());
}

bool AdvanceForm::goesOn(Mode saved) {
    return saved == Mode::add && prompter.confirm("存檔完成,是否繼續");
}

void registerAdvanceForms(FormRegistry& forms) {
    forms.add<AdvanceForm>("preout");
    registerAdvancePrint(forms);
}

} // namespace qnvex::accounts
