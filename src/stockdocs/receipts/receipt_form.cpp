/*
 * Lays out the stock receipt's form and builds its header. The constructor hands the base form the
 * document kind, the editor's description and the name of the carried-forward viewer, then stacks
 * the header, the buttons, the line grid and the barcode box, most of which other sources of the
 * class build. In the header, the button beside the issue number leads to copyIssue, which
 * replaces the receipt's lines with those of that issue.
 */
#include "stockdocs/receipts/receipt_form.h"

#include "core/settings/operation.h"
#include "masterdata/references.h"
#include "schema/tables/ctm.h"
#include "schema/tables/instock.h"
#include "schema/tables/smop.h"
#include "schema/tables/sup.h"
#include "schema/views.h"
#include "trade/form/header_fields.h"

namespace qnvex::stockdocs {
namespace {

RecordEditor receiptEditor() {
    return {"入庫資料管理系統", views::instock_v, instock::itradeno, "instsfmt", "lookinstbrs", "pinstock"};
}

} // namespace

ReceiptForm::ReceiptForm(FormContext context)
    : DocumentForm(context, stockReceipt(), receiptEditor(), views::insitem_v, "hinstock") {
    arrange(stack({headerFields(), commands(), lineColumns(), beside({barcodeEntry(), gap()})}));
    // The header shows the hints F5 and F7 beside these two boxes, so a key changed here has to
    // change there too.
    setFocusKey(Qt::Key_F5, "deptno");
    setFocusKey(Qt::Key_F7, "datadate");
}

Item ReceiptForm::headerFields() {
    // The issue's own picker is that of the material issue, which this box uses where it is there.
    const Reference issue{smop::smopno, forms.has("seeksmop") ? "seeksmop" : nullptr};
    return rows({
        {trade::numberField(*this, "入庫單號", "seekinst"),
         beside({trade::dateField(*this, "入庫日期", "進貨日期未輸入"), trade::calendarButton(*this), keyHint("F7")}),
         field(instock::tkindno, "單據類別").skipped()},
        {key(instock::supno, "廠商代號", refer::supplier).skipped(),
         lookedUp(sup::supname, "廠商名稱", instock::supno).width(24),
         beside({field(instock::deptno, "部門代號").skipped(), keyHint("F5")})},
        {key(instock::ctmno, "客戶代號", refer::customer).skipped(),
         lookedUp(ctm::ctmname, "客戶名稱", instock::ctmno).width(24),
         beside({key(instock::smopno, "領料單號", issue).skipped(),
                 button(Icon::more, "可選擇由領料資料代入", [this] { copyIssue(); }).named("getsmop").whileEditing()})},
        {trade::projectFields(*this), field(instock::remark, "備        註").width(40).phrases().skipped()},
    });
}

/// Setting 2:157: whom material issues name, and so whether receipt lines show their supplier and payable price.
bool ReceiptForm::showsCounterpart() const {
    // Supplier (1) and customer (2) both count, so the supplier columns of the lines appear for
    // either.
    return settings[setting::materialIssueCounterpart] != 0;
}

void registerReceiptForm(FormRegistry& forms) {
    forms.add<ReceiptForm>("instock");
}

} // namespace qnvex::stockdocs
