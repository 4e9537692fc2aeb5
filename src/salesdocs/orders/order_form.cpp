/*
 * Arranges the customer order form in its full or its packing shape and registers both. The
 * constructor takes the document kind, the editor and the arrangement from the profile it is
 * given, and that profile stays fixed for the form's life. The full shape is stacked here from
 * cells that the class's other methods build, while the packing shape comes whole from
 * packingLayout(). Opening a form, starting a new order and adjusting one go through overrides
 * that add a small step around the base class's own.
 */
#include "salesdocs/orders/order_form.h"

#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "masterdata/references.h"
#include "schema/tables/case.h"
#include "schema/tables/ctm.h"
#include "schema/tables/salc.h"
#include "schema/views.h"
#include "trade/form/header_fields.h"

namespace qnvex::salesdocs {
namespace {

// Both forms edit the same view by the same key; only the last name, psalc1 or psalc, follows the
// profile.
RecordEditor orderEditor(OrderProfile profile) {
    return {"客戶訂單管理系統", views::salc_v, salc::salcno,
            "salcsfmt",         "looksalcbrs", profile.inPacks ? "psalc1" : "psalc"};
}

Field ofCustomer(const ColumnDef& column, const QString& caption) {
    return lookedUp(column, caption, salc::ctmno).width(12);
}

/// For a site's script to show; the quotation fill writes the first three.
Items hiddenFields() {
    Items fields{field(salc::dono, "配貨單號").skipped().shownIf(false)};
    for (const ColumnDef& column : {salc::udfkey1, salc::udfkey2, salc::udfkey3})
        fields.push_back(field(column, "自訂欄位").width(12).skipped().shownIf(false));
    return fields;
}

} // namespace

// The base class is built from `chosen` because profile_ is not yet initialised at that point; the
// body may use profile_.
OrderForm::OrderForm(FormContext context, OrderProfile chosen)
    : DocumentForm(context, chosen.inPacks ? packingOrder() : customerOrder(), orderEditor(chosen), views::sitem_v),
      profile_(chosen) {
    // The default that opened() reads later, once a site's script has had its chance to turn it
    // on.
    switches["pshowgsupname"] = false;
    arrange(profile_.inPacks ? packingLayout()
                             : stack({
                                   headerFields(),
                                   lineTools(),
                                   lineColumns(),
                                   beside({furtherFields(), totalsBlock()}),
                               }));
    // The keys are set for both arrangements and whatever the currency setting; only the F8 hint
    // in headerFields() depends on that setting.
    setFocusKey(Qt::Key_F5, "ctmno");
    setFocusKey(Qt::Key_F7, "datadate");
    setFocusKey(Qt::Key_F8, "curtype");
    setFocusKey(Qt::Key_F9, "salesno");
}

Item OrderForm::headerFields() {
    Items currency{trade::currencyFields(*this)};
    if (settings[setting::documentsHaveCurrency])
        currency.push_back(keyHint("F8"));
    return rows({
        {trade::numberField(*this, "訂單單號", "seeksalc"),
         beside({trade::dateField(*this, "下單日期", "訂單日期未輸入"), trade::calendarButton(*this), keyHint("F7")}),
         trade::taxTypeField(*this, "加值稅別"), beside(currency)},
        {customerField(), lookedUp(ctm::ctmname, "客戶名稱", salc::ctmno).width(30), ofCustomer(ctm::tel1, "電　　話"),
         ofCustomer(ctm::fax1, "傳　　真")},
        {field(salc::payment, "付款條件").width(30).phrases().skipped(), salespersonFields(),
         field(salc::ctmpo, "客戶訂單").width(14).skipped(), quotationField()},
        {addressField(), discountField(), trade::departmentFields(*this), trade::documentKindField(*this)},
    });
}

/// Beside the totals: what a clerk seldom looks at.
Item OrderForm::furtherFields() {
    // Both settings must be on to lock the project code box; either one off leaves it open to
    // entry.
    const bool projectIsNumber =
        settings[setting::projectFollowsNumber] && settings[setting::salesProjectFollowsNumber];
    Items charged{
        beside({key(salc::caseno, "專案代號", refer::project).enabledIf(!projectIsNumber),
                lookedUp(case_::casename, "", salc::caseno).width(12).tip("專案名稱")}),
        trade::companyField(*this),
        trade::dataGroupField(*this),
        trade::keyerField(*this),
    };
    std::ranges::move(hiddenFields(), std::back_inserter(charged));
    return beside({
        beside({field(salc::rem, "備        註").width(40).lines(3).phrases().skipped(),
                trade::footerButton(*this, salc::rem)}),
        flow(1, charged),
    });
}

Item OrderForm::totalsBlock() {
    return stack({trade::TotalsBlock{.subtotalCaption = "金額小計",
                                     .taxCaption = "外加稅金",
                                     .rateDialog = "getsctax",
                                     .totalCaption = "總計金額"},
                  trade::removeTaxButton(*this, "轉未稅")});
}

/// After the site's script, which may have asked for the goods' supplier in place of the unit.
void OrderForm::opened() {
    // Only the caption changes; the column is still addressed as "unit".
    if (switches["pshowgsupname"].toBool())
        lineGrid().column("unit").setCaption("廠商");
    DocumentForm::opened();
}

void OrderForm::onNew() {
    DocumentForm::onNew();
    // Under the packing profile both columns stay as the base step leaves them.
    if (!profile_.inPacks)
        header().set(salc::erpuser, session.user.code).set(salc::dtgno, session.user.group);
}

void OrderForm::adjust() {
    logClick("showbtn");
    DocumentForm::adjust();
}

void registerOrderForm(FormRegistry& forms) {
    // Without a profile the constructor's default applies, inPacks = false, which gives the full
    // form.
    forms.add<OrderForm>("salc");
    forms.add<OrderForm>("salc1", OrderProfile{.inPacks = true});
    registerOrderFormDialogs(forms);
}

} // namespace qnvex::salesdocs
