// The row of the suppliers' advances.

#include "accounts/receipt_queries/receipt_queries.h"
#include "framework/controls/criteria_fields.h"
#include "masterdata/references.h"
#include "schema/tables/account.h"
#include "schema/tables/prein.h"
#include "schema/tables/sup.h"
#include "schema/views.h"
#include "trade/amounts/totals.h"

namespace qnvex::accounts {
namespace {

// Describes, as one constant table, how the advances paid to suppliers are searched, listed,
// picked and browsed. Money columns go through a small helper that ties them to the payables
// ledger, while plain ones such as the cheque number use `field` directly.
Field money(const ColumnDef& column, const QString& caption) {
    return sideAmount(trade::payables(), field(column, caption));
}

} // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
const ReceiptQueries& supplierAdvances() {
    using namespace prein;
    // Unqualified names such as `table` and `cashpay` are prein's; `lookedUp` pairs another
    // table's column with prein's own supno or accno. No `.carried` or `.names.history` is given,
    // so both keep their defaults.
    static const ReceiptQueries kind{
        .names = {.search = "preinsfmt", .list = "lookprein", .picker = "seekprein", .browse = "lookpreinbrs"},
        .ledger = trade::payables(),
        .partner = {refer::supplier, "廠商"},
        .documents = table,
        .fromNumber = views::prein_sv,
        .searchCaption = "預付款單據查詢",
        .listCaption = "預付款單據流覽",
        .pickerCaption = "預付款資料瀏覽",
        .browseCaption = "預付款單據總覽",
        .number = {"付款單號", "付款單號", "付款單號"},
        .date = {"查詢付款日期範圍 從:", "付款日期", "付款日期"},
        .listedName = "廠商名稱",
        .partnerTip = "查詢廠商資料",
        .listed = {money(cashpay, "預付現金"), money(chkpay, "預付期票"), field(checkno, "支票號碼")},
        .picked = {money(cashpay, "預付現金"), money(chkpay, "預付期票"), field(checkno, "支票號碼")},
        .browsed = {lookedUp(sup::attention, "聯絡人", supno).width(12), field(pono, "採購單號"),
                    field(curtype, "幣別"), money(cashpay, "預付現金"), money(chkpay, "預付期票"),
                    money(preamt, "預付總計"), field(checkno, "支票號碼"), field(cashdate, "兌現日期"),
                    lookedUp(account::accname, "付款銀行", accno).width(16)},
    };
    return kind;
}

} // namespace qnvex::accounts
