/*
 * Builds the header, focus keys and totals of the sales return form, in three layouts that differ
 * by profile_, and fills a return from the customer or from the sales slip that opened the form. A
 * slip option leads opened() to openFromSlip(), which either edits the return already linked to
 * the slip or keeps the slip's values in members for onNew() to preset. Leaving the customer's
 * cell runs takeCustomerDefaults(). A return that a receipt has written off is refused in
 * beforeEdit().
 */
#include "salesdocs/returns/return_form.h"

#include "core/calendar/accounts_month.h"
#include "core/lookup/lookup.h"
#include "core/settings/data_groups.h"
#include "core/settings/operation.h"
#include "core/settings/sizes_and_colours.h"
#include "core/settings/system.h"
#include "masterdata/references.h"
#include "salesdocs/refusals.h"
#include "schema/tables/ctm.h"
#include "schema/tables/obitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/sales.h"
#include "schema/views.h"
#include "trade/form/header_fields.h"
#include "trade/kinds/stamp.h"

namespace qnvex::salesdocs {
namespace {

// The value of setting::defaultTaxType at which takeCustomerDefaults() takes the tax type from the
// customer's record.
constexpr int fromPartner = 3;

/// The plainer layouts show no hints of the function keys.
Item hintIf(bool shown, const QString& key) {
    return shown ? keyHint(key) : gap();
}

// Runs while the base class is being built, before profile_ has its value, so the profile and the
// settings come in as arguments.
RecordEditor editorOf(ReturnProfile profile, const Settings& settings) {
    // The plainer layouts always print the plain return.
    const char* printForm = profile.isFull() && settings[setting::salesReturnPrintBySize] ? "poutbcolor" : "poutpback";
    return {"客戶銷貨退貨資料管理系統", views::outpback_v, outback::tradeno, "outpbacksfmt",
            "lookoutbackbrs",           printForm};
}

Field ofCustomer(const ColumnDef& column, const QString& caption) {
    return lookedUp(column, caption, outback::ctmno).width(12);
}

} // namespace

// The base class is built before profile_, so its arguments use `chosen`. The body may use
// profile_, on which headerFields(), commands() and lineColumns() depend.
ReturnForm::ReturnForm(FormContext context, ReturnProfile chosen)
    : DocumentForm(context, salesReturn(chosen), editorOf(chosen, context.session.settings), views::obitem_v,
                   chosen.isFull() ? "houtpback" : nullptr),
      profile_(chosen) {
    // Both switches start off: onNew() then presets no last customer, and the full layout shows
    // its 盤點機 button.
    switches["pctmnodef"] = false;
    switches["pclosechkwz"] = false;
    arrange(stack({
        headerFields(),
        commands(),
        lineColumns(),
        beside({profile_.isFull() ? furtherFields() : gap(),
                trade::TotalsBlock{.subtotalCaption = profile_.inPackages() ? "稅前合計" : "金額小計",
                                   .taxCaption = "加  值  稅",
                                   .rateDialog = "getobtax",
                                   .totalCaption = "退貨總計",
                                   .showsHomeCurrency = profile_.isFull()}}),
    }));
    // The plainer layouts keep the usual keys: F5 the number, F6 the lines, F7 the date.
    setFocusKey(Qt::Key_F5, profile_.isFull() ? "ctmno" : "tradeno");
    setFocusKey(Qt::Key_F7, "tradedate");
    // These keys match the hints drawn beside the fields in headerFields() and commands(), so a
    // key changed here has to change there too.
    if (profile_.isFull()) {
        setFocusKey(Qt::Key_F8, "otradeno");
        setFocusKey(Qt::Key_F9, "salcno");
        setFocusKey(Qt::Key_F11, "taxmark");
    }
}

Item ReturnForm::headerFields() {
    // An empty choice leaves the customer as it was. The cursor goes to the customer's cell either
    // way, so that leaving it runs takeCustomerDefaults() for the code that is now there.
    const auto query = [this] {
        trade::requireEditing(*this);
        if (const auto chosen = ask("ctmsfmt"); chosen && !chosen->key.isEmpty())
            set(outback::ctmno, chosen->key);
        moveTo(outback::ctmno);
    };
    // In the full layout, and only where the setting says so, a change of salesperson moves the
    // return to that salesperson's data group.
    const auto takeGroup = [this] {
        if (settings[setting::groupFollowsSalesperson] && profile_.isFull())
            set(outback::dtgno, getfldname(store, sales::dtgno, sales::salesno, get(outback::salesno)));
    };
    const Item customer =
        beside({key(outback::ctmno, "客戶代號", refer::customer).onLeave([this] { takeCustomerDefaults(); }),
                button(Icon::more, "按此鈕可查詢客戶資料", query).named("ctmsfmt").whileEditing(),
                hintIf(profile_.isFull(), "F5")});
    const bool full = profile_.isFull();
    return rows({
        {trade::numberField(*this, "退貨單號", "seekoutpback"),
         beside({trade::dateField(*this, "退貨日期", refusals::dateMissing), hintIf(full, "F7")}),
         beside({trade::taxTypeField(*this, "營 業 稅"), hintIf(full, "F11")}), trade::currencyFields(*this)},
        {customer, lookedUp(ctm::ctmname, "客戶名稱", outback::ctmno).width(30),
         ofCustomer(ctm::tel1, "電        話").shownIf(full), ofCustomer(ctm::fax1, "傳 真").shownIf(full)},
        {field(outback::recpno, "發票號碼").skipped(),
         field(outback::addresss, "取貨地址").width(34).phrases().skipped(),
         beside({combo(outback::salesno, "業務人員", refer::salespeople).width(6).skipped().onChange(takeGroup),
                 lookedUp(sales::salesname, "", outback::salesno).width(7).tip("業務名稱")}),
         trade::warehouseField(*this, full ? "退貨庫別" : "出貨庫別")},
        {field(outback::remark, "備        註").width(34).phrases().skipped(),
         field(outback::sendtype, full ? "退貨方式" : "送貨方式").phrases().skipped(),
         field(outback::monthsec, "帳款月份").width(12).skipped(), trade::documentKindField(*this)},
        {beside({key(outback::salcno, "訂單單號", {outback::salcno, "seeksalc"}).skipped(), hintIf(full, "F9")}),
         options(outback::paymark, full ? "沖帳狀態" : "沖        帳",
                 full ? QStringList{"未沖", "已沖"} : QStringList{"未沖帳", "已沖帳"})
             .skipped()},
    });
}

/// Beside the totals: what the return is charged to, and who keyed it.
Item ReturnForm::furtherFields() {
    return flow(3, {trade::projectFields(*this), trade::departmentFields(*this), trade::companyField(*this),
                    trade::dataGroupField(*this), trade::keyerField(*this)});
}

// Only the full layout acts on the slip option; without one the form opens as the base class
// leaves it.
void ReturnForm::opened() {
    DocumentForm::opened();
    if (profile_.isFull() && !arguments.option("slip").toText().isEmpty())
        openFromSlip();
}

/// From a sales slip: its return, or a new one that starts from the slip.
void ReturnForm::openFromSlip() {
    const QString slip = arguments.option("slip").toText().trimmed();
    // If several returns name the slip, the first that the store gives is taken.
    const auto linked = store.first(from(outback::table).where(outback::otradeno == slip));
    if (!linked) {
        if (!rights.allows(Right::add))
            throw notPermitted();
        // These three must be set before add(), because onNew() presets the new return from them.
        slipCustomer_ = arguments.option("partner").toText().trimmed();
        slipNumber_ = slip;
        slipSalesperson_ = arguments.option("salesno").toText().trimmed();
        add();
        return;
    }
    // The return of another group is not this user's to change, and no other return stands in for it.
    if (!store.any(from(outback::table)
                       .where(outback::tradeno == (*linked)[outback::tradeno] &&
                              session.user.groups.admitting(outback::dtgno, GroupTest::wholeItem))))
        throw Refusal("此銷貨單的退貨單不在您的資料群組內,無法修改");
    if (!rights.allows(Right::edit))
        throw notPermitted();
    // The linked return has to be on show before editing starts, because beforeEdit() tests the
    // header that the form holds.
    showRecord((*linked)[outback::tradeno]);
    edit();
}

void ReturnForm::onNew() {
    DocumentForm::onNew();
    set(outback::paymark, 1);
    if (profile_.isFull())
        trade::stampKeyer(session, header());
    // The slip's values are preset only under settlement style 1; with another style the new
    // return starts without them.
    if (settings[setting::salesSettlementStyle] == 1 && !slipCustomer_.isEmpty())
        header()
            .set(outback::ctmno, slipCustomer_)
            .set(outback::otradeno, slipNumber_)
            .set(outback::salesno, slipSalesperson_);
    // lastCustomer_ is empty until a new return has been saved, so the first one of an opening
    // gets nothing from here.
    if (switches["pctmnodef"].toBool() && !lastCustomer_.isEmpty())
        set(outback::ctmno, lastCustomer_);
}

// Refuses before the user types anything. The checks of salesReturn() repeat the test on the
// stored return at the save, since a receipt may have been entered in between.
void ReturnForm::beforeEdit() {
    DocumentForm::beforeEdit();
    checkChangeable(session, header());
}

/// The full layout takes the tax base from the goods' own tax marks where the settings say so (5:394).
void ReturnForm::retax() {
    // The header's amount is the base unless the full layout replaces it with the taxable part of
    // the lines. The new tax has to be in the header before addTax() runs.
    Decimal base = get(outback::amount);
    if (profile_.isFull() && settings[setting::taxByGoods]) {
        auto lines = draft().lines;
        base = trade::levyOf(store, lines, amountDecimals()).taxable;
    }
    set(outback::tax, trade::taxOn(settings, header(), base, amountDecimals()));
    addTax();
}

void ReturnForm::onShown() {
    DocumentForm::onShown();
    // The line number's cell borrows the key, and an undo leaves that cell without its rule.
    setFocusKey(Qt::Key_F5, profile_.isFull() ? "ctmno" : "tradeno");
}

// Only a save in add mode counts; saving a change to an older return leaves the remembered
// customer alone.
void ReturnForm::onSaved(const trade::Document& saved) {
    if (mode() == Mode::add)
        lastCustomer_ = saved.header[outback::ctmno];
}

// Prints the return on show with the print form that editorOf() chose from the profile and the
// settings.
void ReturnForm::print() {
    ask(editor.printForm, {.key = recordKey()});
}

// Runs on leaving the customer's cell. Salesperson and department follow the customer each time in
// the full layout, while address and accounts month are filled only when blank, so that typed
// values survive. An empty or unknown code changes nothing.
void ReturnForm::takeCustomerDefaults() {
    const QString code = get(outback::ctmno);
    if (code.isEmpty())
        return;
    const auto found = store.first(from(ctm::table).where(ctm::ctmno == code));
    if (!found)
        return;
    const Row& customer = *found;
    if (profile_.isFull())
        header().copyFrom(customer, {ctm::salesno, ctm::deptno});
    if (get(outback::addresss).isEmpty())
        set(outback::addresss, customer[ctm::addresss]);
    // The month counts as blank when its first four characters are, so four spaces followed by
    // other characters are still replaced. With the closing day setting off, 0 is passed in place
    // of the customer's day.
    if (get(outback::monthsec).left(4).trimmed().isEmpty())
        set(outback::monthsec,
            getdebtm(session, settings[setting::returnMonthByClosingDay] ? int(customer[ctm::debtday]) : 0,
                     get(outback::tradedate)));
    if (settings[setting::defaultTaxType] == fromPartner)
        takeTaxType(customer[ctm::taxmark], false);
}

// The three form names share one class; the profile given here reaches the constructor as `chosen`
// and makes the whole difference between them.
void registerReturnForms(FormRegistry& forms) {
    using Layout = ReturnProfile::Layout;
    forms.add<ReturnForm>("outpback", ReturnProfile{Layout::full});
    forms.add<ReturnForm>("outpback2", ReturnProfile{Layout::packages});
    forms.add<ReturnForm>("outpback3", ReturnProfile{Layout::listPrice});
}

} // namespace qnvex::salesdocs
