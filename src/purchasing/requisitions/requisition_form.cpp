/*
 * Builds the purchase requisition's window: the header on top, then the tools that bring in many
 * lines, the grid, and the remarks beside the totals. The constructor hands the document kind, the
 * editor description and the line view to the base form, then arranges the parts that the item
 * methods return. Leaving the supplier code fills payment terms and tax type from the supplier's
 * record, while a button fills the order number by copying a customer order. The registration
 * function makes the form and two small windows known by name.
 */
#include "purchasing/requisitions/requisition_form.h"

#include "core/lookup/lookup.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "masterdata/partners/records.h"
#include "masterdata/references.h"
#include "schema/tables/case.h"
#include "schema/tables/prepo.h"
#include "schema/tables/salc.h"
#include "schema/tables/sales.h"
#include "schema/tables/sig.h"
#include "schema/tables/sup.h"
#include "schema/views.h"
#include "trade/dialogs/dialogs.h"
#include "trade/form/header_fields.h"
#include "trade/kinds/kinds.h"

namespace qnvex::purchasing {
namespace {

RecordEditor requisitionEditor() {
    return {"請購管理系統", views::prepo_v, prepo::prepono, "preposfmt", "lookprepobrs", "pprepo"};
}

// Looks the column up through the requisition's supplier code, so that telephone and fax follow
// the supplier in the header.
Field ofSupplier(const ColumnDef& column, const QString& caption) {
    return lookedUp(column, caption, prepo::supno).width(12);
}

} // namespace

RequisitionForm::RequisitionForm(FormContext context)
    : DocumentForm(context, trade::kinds::requisition(), requisitionEditor(), views::poitem_v) {
    arrange(stack({headerFields(), lineTools(), lineColumns(), remarksAndTotals()}));
    // Fields are given by name here. The keys have to agree with the hints drawn beside the same
    // fields in `supplierField` and `headerFields`.
    setFocusKey(Qt::Key_F5, "supno");
    setFocusKey(Qt::Key_F7, "datadate");
}

Item RequisitionForm::headerFields() {
    // Both settings must be on before the project code is locked; with just one of them it can
    // still be typed.
    const bool projectIsNumber =
        settings[setting::projectFollowsNumber] && settings[setting::receivingProjectFollowsNumber];
    return rows({
        {trade::numberField(*this, "請購單號", "seekprepo"),
         beside({trade::dateField(*this, "下單日期", "請購日期未輸入"), trade::calendarButton(*this), keyHint("F7")}),
         trade::taxTypeField(*this, "稅        別"),
         trade::currencyFields(*this, trade::CurrencyShown::always, "匯率=NT$")},
        {supplierField(), lookedUp(sup::supname, "廠商名稱", prepo::supno).width(28),
         ofSupplier(sup::tel1, "電        話"), ofSupplier(sup::fax1, "傳        真")},
        {field(prepo::payment, "付款條件").width(30).phrases().skipped(),
         beside({combo(prepo::salesno, "採購人員", refer::salespeople).width(6).skipped(),
                 lookedUp(sales::salesname, "", prepo::salesno).width(7).tip("採購人員名稱")}),
         trade::companyField(*this), trade::documentKindField(*this)},
        {orderField(), beside({key(prepo::caseno, "專案代號", refer::project).skipped().enabledIf(!projectIsNumber),
                               lookedUp(case_::casename, "", prepo::caseno).width(12).tip("專案名稱")})},
    });
}

Item RequisitionForm::supplierField() {
    return beside(
        {key(prepo::supno, "廠商代號", refer::supplier).onLeave([this] { takeSupplierDefaults(); }), keyHint("F5")});
}

/// Filled only by its button, from the open lines of a customer order.
Item RequisitionForm::orderField() {
    // Read-only, so that the number shown belongs to the order whose lines were copied:
    // `copyOrder` sets it together with the lines, the currency and the rate.
    return beside({key(prepo::salcno, "訂單單號", {salc::salcno, "seeksalc"}).readOnly(),
                   button("代訂單", [this] { copyOrder(); })
                       .named("salcadd")
                       .hotKey('Q')
                       .tip("由客戶訂單抓取資料")
                       .whileEditing()
                       .needsForm("looksapo")});
}

Item RequisitionForm::remarksAndTotals() {
    // The rate dialog is given by name, which must stay the same as the one that
    // `registerRequisitionForm` adds for it.
    return beside({
        beside({field(prepo::rem, "備        註").width(40).lines(3).phrases().skipped(),
                trade::footerButton(*this, prepo::rem)}),
        stack({trade::TotalsBlock{.subtotalCaption = "金額小計",
                                  .taxCaption = "營  業  稅",
                                  .rateDialog = "getpotax",
                                  .totalCaption = "總計金額"},
               trade::removeTaxButton(*this, "轉未稅")}),
    });
}

/// The terms only where none are typed; the tax type where the settings leave it to the supplier.
void RequisitionForm::takeSupplierDefaults() {
    const Row supplier = store.firstOrBlank(rowsWith({{sup::supno, get(prepo::supno)}}));
    // An empty or unknown code gives a blank row. Stopping here keeps the terms and the tax type
    // that the header already has.
    if (supplier[sup::supno].isEmpty())
        return;
    // Terms filled in from an earlier supplier count as typed too, so they stay after a change of
    // supplier until the field is cleared.
    if (get(prepo::payment).isEmpty())
        set(prepo::payment, masterdata::supplierTerms(supplier));
    takeTaxType(supplier[sup::taxmark], false);
}

void registerRequisitionForm(FormRegistry& forms) {
    forms.add<RequisitionForm>("prepo");
    forms.add("getpotax", trade::taxRateDialog);
    forms.add("preitemrem", [] { return trade::LineDetails{"請購明細備註欄位輸入視窗"}; });
}

} // namespace qnvex::purchasing
