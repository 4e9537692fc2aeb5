// The rows of the suppliers' side: the payments that write off what the firm owes.

#include "accounts/receipt_queries/receipt_queries.h"
#include "core/output/criteria.h"
#include "masterdata/references.h"
#include "schema/tables/case.h"
#include "schema/tables/cashotra.h"
#include "schema/tables/cashotrb.h"
#include "schema/tables/cashout.h"
#include "schema/tables/dept.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/views.h"
#include "trade/amounts/totals.h"

namespace qnvex::accounts {
namespace {

// Describes how payments written off against suppliers' accounts are searched, listed, picked and
// browsed, and which tables hold them once they are carried forward. Its amounts are tied to the
// payables ledger by the helper below, and the whole description is one constant object handed out
// by reference.
Field money(const ColumnDef& column, const QString& caption) {
    return sideAmount(trade::payables(), field(column, caption));
}

} // namespace

// The object is a function-local static: the first call builds it, taking the payables ledger at
// that moment, and later calls return the same one.
const ReceiptQueries& supplierWriteOffs() {
    using namespace cashout;
    // Designated initializers must follow the order in which the struct declares its members, so a
    // new entry goes at its declared place. Unqualified columns are cashout's, including the
    // caseno and deptno that `lookedUp` takes beside the project and department names. The history
    // captions go with `.carried`, which names the carried-forward counterparts of five tables:
    // the write-offs, cashotra, cashotrb, inp and inpback.
    static const ReceiptQueries kind{
        .names = {.search = "cashoutsfmt",
                  .list = "lookcashout",
                  .picker = "seekcashout",
                  .browse = "lookcashobrs",
                  .history = "hcashout"},
        .ledger = trade::payables(),
        .partner = {refer::supplier, "廠商"},
        .documents = table,
        .fromNumber = views::cashout_sv,
        .searchCaption = "付款沖帳查詢處理",
        .listCaption = "付款沖帳瀏覽視窗",
        .pickerCaption = "付款沖帳查詢",
        .browseCaption = "付款沖帳資料瀏覽",
        .number = {"沖帳單號", "付款單號", "沖款單號"},
        .date = {"查詢沖帳日期範圍 從:", "沖帳日期", "沖帳日期"},
        .listedName = "廠  商  名  稱",
        .partnerTip = "廠商資料查詢視窗",
        .listed = {money(totpay, "沖帳金額")},
        .picked = {money(totpay, "沖抵帳款額")},
        .browsed = {lookedUp(case_::casename, "專案名稱", caseno).width(16),
                    lookedUp(dept::deptname, "部門名稱", deptno).width(12), field(monthsec, "帳款月份"),
                    field(curtype, "幣別"), money(totpay, "沖帳總計"), money(cashpay, "付現"), money(checkpay, "期票"),
                    money(ttpay, "匯款"), money(dispay, "折讓"), money(prepay, "預付"), money(backpay, "退貨")},
        .carried =
            CarriedForward{filedIn(cashout::table, Filed::carriedForward),
                           filedIn(cashotra::table, Filed::carriedForward),
                           filedIn(cashotrb::table, Filed::carriedForward), filedIn(inp::table, Filed::carriedForward),
                           filedIn(inpback::table, Filed::carriedForward)},
        .historyCaption = "應付結轉資料查詢系統",
        .historyCash = "付現",
        .historyAdvance = "預付",
        .historyCheques = "開立票據",
    };
    return kind;
}

} // namespace qnvex::accounts
