/*
 * Builds the quotation screen around the grid and keeps its header, tax and totals in step. The
 * constructor arranges the parts once, so settings and rights that are read while building hold
 * for the life of the form. Entering a customer brings payment terms, salesperson and tax type;
 * changes to lines come together in subtotal, which writes unit profits, totals the document,
 * drops orphaned combination rows and ends in retax. The combination rows live in their own cursor
 * beside the lines and join the document in draft.
 */
#include "salesdocs/quotations/quotation_form.h"

#include "core/lookup/lookup.h"
#include "core/settings/data_groups.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/system.h"
#include "masterdata/partners/records.h"
#include "masterdata/references.h"
#include "salesdocs/refusals.h"
#include "schema/tables/ctm.h"
#include "schema/tables/qitem.h"
#include "schema/tables/qitem2.h"
#include "schema/tables/quot.h"
#include "schema/tables/sales.h"
#include "schema/views.h"
#include "trade/amounts/totals.h"
#include "trade/form/header_fields.h"

namespace qnvex::salesdocs {
namespace {

/// What "#1" to "#3" in the delivery address stand for.
constexpr Column<QString> addresses[] = {ctm::addresss, ctm::addresss2, ctm::addresss3};

/// Option 4 of 1:245 prices empty lines at the header's rate.
constexpr int byQuotationRate = 4;

// The strings are matched by position alone, so two of them swapped would still compile and open
// the wrong form.
RecordEditor editorOf() {
    return {"客戶報價管理系統", views::quot_v, quot::quotno, "quosfmt", "lookquotbrs", "pquot"};
}

// For sums that the form works out itself; typing into them would be lost at the next subtotal.
Field figure(const ColumnDef& column, const QString& caption) {
    return field(column, caption).amount().readOnly();
}

// Looked up through the quotation's own ctmno, so the value shown belongs to the customer in the
// header.
Field ofCustomer(const ColumnDef& column, const QString& caption) {
    return lookedUp(column, caption, quot::ctmno).width(12);
}

} // namespace

// The base is constructed before combinations_, which addLines can therefore fill. The member is a
// reference, so the rows remain with the base and the form only works on them.
QuotationForm::QuotationForm(FormContext context)
    : DocumentForm(context, customerQuotation(), editorOf(), views::qitem_v), combinations_(addLines(views::qitem2_v)) {
    // The default has to be there before opened reads the switch; a script may turn it on in
    // between.
    switches["pshowgsupname"] = false;
    extraActions = toolbarButtons();
    arrange(stack({headerFields(), lineTools(), lineColumns(), beside({furtherFields(), totalsFields()})}));
    setFocusKey(Qt::Key_F5, "ctmno");
    setFocusKey(Qt::Key_F7, "datadate");
    setFocusKey(Qt::Key_F8, "curtype");
}

Item QuotationForm::headerFields() {
    // The group is overwritten whenever the salesperson changes, but only where the setting ties
    // the two together; otherwise the group given by onNew or chosen by hand stays.
    const auto takeGroup = [this] {
        if (settings[setting::groupFollowsSalesperson])
            set(quot::dtgno, getfldname(store, sales::dtgno, sales::salesno, get(quot::salesno)));
    };
    Items currency{trade::currencyFields(*this)};
    if (settings[setting::documentsHaveCurrency])
        currency.push_back(keyHint("F8"));
    return rows({
        {mainKey(quot::quotno, "報價單號", "seekquot").enabledIf([this] { return typesNumber(); }).onLeave([this] {
             previewNumber();
         }),
         beside({field(quot::datadate, "報價日期").todayIfEmpty(), trade::calendarButton(*this), keyHint("F7")}),
         taxTypeField(), beside(currency)},
        {beside({customerField(), keyHint("F5")}), lookedUp(ctm::ctmname, "客戶名稱", quot::ctmno).width(30),
         ofCustomer(ctm::tel1, "電        話"), ofCustomer(ctm::fax1, "傳　　真")},
        {beside({combo(quot::salesno, "業務代號", refer::salespeople).width(6).skipped().onChange(takeGroup),
                 lookedUp(sales::salesname, "", quot::salesno).width(7).tip("業務名稱")}),
         field(quot::payment, "付款方式").width(30).phrases().skipped(),
         field(quot::vaidity, "有效日期").width(24).skipped(), headerRate()},
    });
}

/// Shown only where the header's rate prices the lines.
Item QuotationForm::headerRate() {
    // The gap keeps the place in the row when the rate is not used. Leaving the rate prices only
    // the lines that are still at 0, so a changed rate does not touch lines already priced.
    if (settings[setting::quotationPriceRule] != byQuotationRate)
        return gap();
    return beside({field(quot::discrate, "折       數").width(6).skipped().onLeave([this] { priceAtHeaderRate(); }),
                   label("％")});
}

/// Beside the totals: what a clerk seldom changes.
Item QuotationForm::furtherFields() {
    const bool hasUsers = settings[setting::userRights];
    const auto editNotes = [this] {
        // The notes can be opened outside an edit too, and the dialog is then told to be
        // read-only.
        const auto notes =
            ask("editrem", {.key = get(quot::rem2), .options = {{"readOnly", !isEditing()}, {"number", recordKey()}}});
        // Tested again after the dialog, so that nothing it returns is written into a record that
        // is not being edited.
        if (notes && isEditing())
            set(quot::rem2, notes->key);
    };
    const auto import = [this] { importLines(); };
    return flow(
        3, {
               field(quot::rem, "備        註").width(30).lines(1).phrases().skipped(),
               field(quot::term, "交易條件").width(24).skipped(),
               field(quot::deleivery, "交期說明").width(24).skipped(),
               addressField(),
               field(quot::quotrem, "其它說明").width(24).skipped(),
               trade::documentKindField(*this),
               options(quot::condtype, "結案狀況", {"已結", "未結", "暫停", "其它"}).skipped(),
               trade::projectFields(*this),
               trade::companyField(*this),
               trade::keyerField(*this),
               key(quot::dtgno, "群組", refer::dataGroup)
                   .width(12)
                   .skipped()
                   .shownIf(hasUsers)
                   .enabledIf(session.user.changesGroup),
               beside({button("詳細備註", editNotes).named("editrem").hotKey('N'), button("匯入", import)
                                                                                       .named("quotimport")
                                                                                       .hotKey('I')
                                                                                       .icon(Icon::importData)
                                                                                       .tip("按右鍵由報價單抓取資料")
                                                                                       .whileEditing()}),
           });
}

Item QuotationForm::totalsFields() {
    // One right hides cost, profit and margin together, since any of them with the subtotal would
    // give away the others. The grid hides its cost and unit profit by the same right.
    const bool seesCosts = session.seesCosts();
    // Stored as a ratio, shown as the reports print a rate: in per cent.
    static constexpr auto marginShown = textColumn("prate_pc", 10);
    // A stored ratio of 0.125 is shown as 12.50%.
    const auto inPerCent = [](Entry& at) { return Value((at.row[quot::prate] * 100).toFixed(2) + "%"); };
    return totals({
        figure(quot::amount, "報價小計"),
        taxField(),
        field(quot::tamount, "合計金額").amount().skipped(),
        figure(quot::totcost, "成本小計").shownIf(seesCosts),
        figure(quot::totprofit, "毛利").shownIf(seesCosts),
        computed(marginShown, "毛利率", inPerCent).shownIf(seesCosts),
        figure(quot::tlimitamo, "最低成交總額"),
    });
}

Field QuotationForm::customerField() {
    // Only a customer who is entered brings terms along: the check that the save makes of every key runs this again.
    return key(quot::ctmno, "客戶代號", refer::customer).onChange([this] { takeCustomer(); });
}

Field QuotationForm::taxTypeField() {
    // A duplicate or zero-rated quotation starts again from no tax, which may then be typed.
    const auto retype = [this] {
        set(quot::tax, trade::taxTypeOf(header()) == trade::TaxType::added
                           ? (get(quot::amount) * trade::taxRate).rounded(amountDecimals())
                           : Decimal());
        set(quot::tamount, get(quot::amount) + get(quot::tax));
    };
    return options(quot::taxmark, "加值稅別", {"三聯", "二聯", "零稅"}).skipped().onChange(retype);
}

// The tax can be typed as an amount or worked out from a rate by a right click; either way tamount
// is renewed at once, as it has to equal amount plus tax. The rate itself is not kept: 5 on an
// amount of 1200 leaves a tax of 60 and a total of 1260.
Field QuotationForm::taxField() {
    const auto askRate = [this] {
        // Outside an edit the dialog is not even opened, and the empty result ends the handler
        // just like a cancelled one.
        const auto rate = isEditing() ? ask("getqtax") : std::nullopt;
        if (!rate)
            return;
        set(quot::tax, (Decimal::leading(rate->key) / 100 * get(quot::amount)).rounded(amountDecimals()));
        set(quot::tamount, get(quot::amount) + get(quot::tax));
    };
    return field(quot::tax, "外加稅金")
        .amount()
        .skipped()
        .tip("按右鍵可自行輸入稅率")
        .onLeave([this] { set(quot::tamount, get(quot::amount) + get(quot::tax)); })
        .onRightClick(askRate);
}

Item QuotationForm::addressField() {
    // Only the beginning of the text is compared, and a match replaces the whole field: "#2" takes
    // addresses[1], the customer's second address. Text that begins with none of the marks stays
    // as typed.
    const auto expand = [this] {
        const QString typed = get(quot::addresss);
        for (int i = 0; i < int(std::size(addresses)); ++i)
            if (typed.startsWith("#" + QString::number(i + 1)))
                return set(quot::addresss, getfldname(store, addresses[i], ctm::ctmno, get(quot::ctmno)));
    };
    const auto compose = [this] {
        // What the dialog returns is added to the address already there, so an address is built up
        // in steps.
        if (const auto typed = ask("getaddr"); typed && !typed->key.isEmpty())
            set(quot::addresss, get(quot::addresss).trimmed() + typed->key);
        moveTo(quot::addresss);
    };
    // Focus goes back to the customer code whether or not one was chosen.
    const auto query = [this] {
        if (const auto chosen = ask("ctmsfmt"); chosen && !chosen->key.isEmpty())
            set(quot::ctmno, chosen->key);
        moveTo(quot::ctmno);
    };
    return beside({field(quot::addresss, "送貨地址").width(30).phrases().skipped().onLeave(expand),
                   button(Icon::more, "按此鈕將出現地址輸入法", compose).named("getaddr").whileEditing(),
                   button(Icon::more, "按此鈕可查詢客戶資料", query).named("ctmsfmt").whileEditing()});
}

// An unknown code yields a blank row and leaves the header as it is. The group is checked before
// the first field is set, so a refused customer brings no terms along.
void QuotationForm::takeCustomer() {
    const Row customer = store.firstOrBlank(rowsWith({{ctm::ctmno, get(quot::ctmno)}}));
    if (customer[ctm::ctmno].isEmpty())
        return;
    // A customer without a group is open to everybody.
    if (!customer[ctm::dtgno].isEmpty() && !session.user.groups.admits(customer[ctm::dtgno], GroupTest::wholeItem))
        throw Refusal(refusals::outsideGroup);
    set(quot::payment, masterdata::customerTerms(customer));
    set(quot::salesno, customer[ctm::salesno]);
    takeTaxType(customer[ctm::taxmark], false);
}

void QuotationForm::opened() {
    DocumentForm::opened();
    // A site's script may have asked for the supplier in place of the unit.
    if (switches["pshowgsupname"].toBool())
        lineGrid().column("unit").setCaption("廠商");
}

void QuotationForm::onNew() {
    // The base prepares the new record first, so the user's code and group are set last and hold.
    DocumentForm::onNew();
    header().set(quot::erpuser, session.user.code).set(quot::dtgno, session.user.group);
}

void QuotationForm::print() {
    logClick("prnbtn");
    ask(editor.printForm, {.key = recordKey()});
}

void QuotationForm::adjust() {
    logClick("showbtn");
    DocumentForm::adjust();
}

// The base knows the header and the lines; the combination rows have to be added here or the
// document would go on without them.
trade::Document QuotationForm::draft() {
    trade::Document quotation = DocumentForm::draft();
    quotation.extraLines = {combinations_.begin(), combinations_.end()};
    return quotation;
}

// The one place where the figures of the document are renewed; code that changes a price, cost or
// quantity calls it afterwards. The order matters: the tax is taken from the amount that
// totalQuotation has just written.
void QuotationForm::subtotal() {
    for (Row& line : items)
        line.set(qitem::profit, (line[qitem::saleprice] - line[qitem::cost]).rounded(decimals.price));
    totalQuotation(header(), {items.begin(), items.end()}, amountDecimals());
    // Run with every subtotal, so that rows of a deleted line do not stay behind.
    pruneCombinations();
    retax();
}

// Only the added tax type is recalculated. For the others a typed tax stays: an amount of 1000
// with a tax of 30 still gives 1030, where a change of the type in the header would set the tax
// back to 0.
void QuotationForm::retax() {
    if (trade::taxTypeOf(header()) == trade::TaxType::added)
        set(quot::tax, (get(quot::amount) * trade::taxRate).rounded(amountDecimals()));
    set(quot::tamount, get(quot::amount) + get(quot::tax));
}

} // namespace qnvex::salesdocs
