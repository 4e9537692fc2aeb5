/*
 * Builds the purchase order's window and handles what happens around its header: opening, showing
 * and starting an order, taking over the supplier's defaults, and updating the customer's dates.
 * The constructor arranges the blocks, whose cells and buttons call back into the form; the grid
 * and the fills it places are defined in order_lines.cpp and order_fills.cpp. onShown() and
 * onNew() keep requisitionBrought_ in step with the order on screen. Under numbering by customer
 * order, onNew() runs copyCustomerOrder() at once, since the number depends on it.
 */
#include "purchasing/orders/order_form.h"

#include "core/lookup/lookup.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "core/settings/variables.h"
#include "masterdata/partners/records.h"
#include "masterdata/references.h"
#include "purchasing/refusals.h"
#include "schema/tables/goods.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/prepo.h"
#include "schema/tables/sig.h"
#include "schema/tables/sup.h"
#include "schema/views.h"
#include "trade/form/header_fields.h"

namespace qnvex::purchasing {
namespace {

RecordEditor orderEditor() {
    return {"廠商採購管理系統", views::po_v, po::pono, "posfmt", "lookpobrs", "ppo"};
}

// Shows a column of the supplier's record, found through the supplier code in the header; the
// order itself does not hold the value.
Field ofSupplier(const ColumnDef& column, const QString& caption) {
    return lookedUp(column, caption, po::supno, sup::supno).width(12);
}

} // namespace

PurchaseOrderForm::PurchaseOrderForm(FormContext context)
    : DocumentForm(context, purchaseOrder(), orderEditor(), views::pitem_v) {
    // Both switches start off, and each is read later: the first in opened(), the second whenever
    // the visibility of the date button is decided.
    switches["pshowgsupname"] = false;
    switches["pupdsalc"] = false;
    arrange(stack({
        headerFields(),
        beside({keyHint("F6"), fillButtons()}),
        lineColumns(),
        beside({furtherFields(), totalsBlock()}),
    }));
    // These keys belong to the key hints that the header shows beside the supplier, the order date
    // and the document kind.
    setFocusKey(Qt::Key_F5, "supno");
    setFocusKey(Qt::Key_F7, "datadate");
    setFocusKey(Qt::Key_F8, "tkindno");
}

Item PurchaseOrderForm::headerFields() {
    // Used by position below: 0 is the customer order, 1 the requisition, 2 the sales. The first
    // two stand beside the field that holds their number.
    const Items sources = sourceButtons();
    return rows({
        {trade::numberField(*this, "採購單號", "seekpo"),
         beside(
             {trade::dateField(*this, "下單日期", refusals::dateMissing), trade::calendarButton(*this), keyHint("F7")}),
         trade::taxTypeField(*this, "稅        別"), trade::currencyFields(*this, trade::CurrencyShown::always)},
        {supplierFields(), lookedUp(sup::supname, "廠商名稱", po::supno, sup::supno).width(28),
         ofSupplier(sup::tel1, "電        話"), ofSupplier(sup::fax1, "傳        真")},
        {field(po::payment, "付款條件").width(28).phrases().skipped(),
         beside({field(po::salcno, "訂單單號").readOnly(), sources[0]}),
         beside({key(po::prepono, "請購單號", {prepo::prepono, "seekprepo"}).onLeave([this] {
                     bringRequisitionOnEntry();
                 }),
                 sources[1]}),
         sources[2]},
        {field(po::addresss, "交貨地址").width(28).phrases().skipped(),
         beside({combo(po::salesno, "採購人員", refer::salespeople).width(8).skipped()}),
         beside({trade::documentKindField(*this), keyHint("F8")}),
         check(po::scmark, "訂購申請").tip("可由發票作廢處理系統作處理").skipped()},
    });
}

// Leaving the code takes over the supplier's terms, address and tax type, as far as
// takeSupplierDefaults() allows.
Item PurchaseOrderForm::supplierFields() {
    return beside(
        {key(po::supno, "廠商代號", refer::supplier).onLeave([this] { takeSupplierDefaults(); }), keyHint("F5")});
}

/// Beside the totals: the project, the notes and the footer's further fields.
Item PurchaseOrderForm::furtherFields() {
    const auto updateDates = [this] { updateCustomerDates(); };
    return beside({
        stack({trade::projectFields(*this, trade::EnterRoad::stops),
               beside({subWindowButton("more", "getpomore").hotKey('H').tip("採購單單尾資料"),
                       button("更新客戶交期", updateDates)
                           .named("updsalc")
                           .hotKey('T')
                           .needsForm("poshipadd")
                           .shownIf([this] { return switches["pupdsalc"].toBool(); })})}),
        beside({field(po::rem, "備        註").width(40).lines(3).phrases().skipped(),
                trade::footerButton(*this, po::rem)}),
    });
}

Item PurchaseOrderForm::totalsBlock() {
    return stack({trade::TotalsBlock{.subtotalCaption = "金額小計",
                                     .taxCaption = "營  業  稅",
                                     .rateDialog = "getpotax",
                                     .totalCaption = "總計金額"},
                  trade::removeTaxButton(*this, "...")});
}

/// After the site's script, which may have asked for the goods' supplier in place of the unit.
void PurchaseOrderForm::opened() {
    // The caption must follow the switch, so that the heading names what the column shows.
    if (switches["pshowgsupname"].toBool())
        lineGrid().column("unit").setCaption("廠商");
    DocumentForm::opened();
}

void PurchaseOrderForm::onShown() {
    DocumentForm::onShown();
    // Read after the base class has shown the record, so that it is this order's number. A stored
    // requisition counts as already brought in, and passing through its cell does not fetch its
    // lines over the stored ones.
    requisitionBrought_ = get(po::prepono);
}

void PurchaseOrderForm::onNew() {
    DocumentForm::onNew();
    // A new order has no requisition yet; the number left from the order shown before must not
    // count as brought in.
    requisitionBrought_.clear();
    // The company's address is the default only while goods are not delivered to the supplier's
    // address; under that setting takeSupplierDefaults() fills it once the supplier is known.
    if (!settings[setting::deliverToSupplierAddress])
        set(po::addresss, QString(settings[setting::companyAddress]).trimmed());
    if (!numbersByCustomerOrder(settings))
        return;
    // This number is only a preview. The final one is taken in numberAfterCustomerOrder() when the
    // order is saved. If the picker is closed without a choice, the number stays empty and the new
    // order is refused.
    copyCustomerOrder();
    if (get(po::pono).isEmpty())
        throw Refusal("未輸入客戶訂單單號或訂單單號不存在!", BoxKind::stop);
}

void PurchaseOrderForm::adjust() {
    logClick("showbtn");
    DocumentForm::adjust();
}

/// Terms and the address only where they are blank; the tax type where the settings leave it to the supplier.
void PurchaseOrderForm::takeSupplierDefaults() {
    const auto supplier = store.first(rowsWith({{sup::supno, get(po::supno)}}));
    // An unknown or blank code changes nothing, so the terms and address already in the header
    // stay.
    if (!supplier || get(po::supno).isEmpty())
        return;
    // What was typed wins: a payment term already in the header is kept when the supplier is
    // changed later, and the same holds for the address below.
    if (get(po::payment).trimmed().isEmpty())
        set(po::payment, masterdata::supplierTerms(*supplier));
    if (settings[setting::deliverToSupplierAddress] && get(po::addresss).trimmed().isEmpty())
        set(po::addresss, (*supplier)[sup::addresss]);
    takeTaxType((*supplier)[sup::taxmark], false);
}

/// The stored lines of the order with their goods and dates, for the customer's delivery dates to be set from.
void PurchaseOrderForm::updateCustomerDates() {
    // The lines are read from the stored table, so changes still being edited would not be among
    // them.
    if (isEditing())
        throw Refusal("查詢狀態下才可執行!");
    // The last two columns are not part of the query; they start blank in each row handed to the
    // dialog.
    WorkTable lines({pitem::goodno, goods::goodname, pitem::shipdate, pitem::salcno, pitem::pshipdate,
                     dateColumn("bdate"), dateColumn("edate")});
    store.forEach(from(pitem::table)
                      .leftJoin(goods::table, goods::goodno == pitem::goodno)
                      .select({pitem::goodno, goods::goodname, pitem::shipdate, pitem::salcno, pitem::pshipdate})
                      .where(pitem::pono == recordKey())
                      .orderBy({pitem::goodno}),
                  [&](const Row& line) { lines.append(line); });
    // The order is read again only when the dialog returns a result, so that the form shows the
    // dates as stored.
    if (ask("poshipadd", {.key = recordKey(), .rows = lines}))
        reload();
}

// The order's dialogs and the goods picker are registered along with the form, because its buttons
// and cells open them by name, as pickSuppliersGoods() does with "getgoods1".
void registerPurchaseOrderForm(FormRegistry& forms) {
    forms.add<PurchaseOrderForm>("po");
    registerPurchaseOrderDialogs(forms);
    registerPurchaseGoodsQuery(forms);
}

} // namespace qnvex::purchasing
