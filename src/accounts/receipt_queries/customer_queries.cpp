// The rows of the customers' side: their write-offs and their advances.

#include "accounts/receipt_queries/receipt_queries.h"
#include "core/output/criteria.h"
#include "framework/controls/criteria_fields.h"
#include "masterdata/references.h"
#include "schema/tables/case.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dept.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/preout.h"
#include "schema/tables/salc.h"
#include "schema/tables/sales.h"
#include "schema/views.h"
#include "trade/amounts/totals.h"

namespace qnvex::accounts {
namespace {

// Binds the shared amount field to the customers' ledger, so that the amounts in both rows below
// are guarded and rounded alike.
Field money(const ColumnDef& column, const QString& caption) {
    return sideAmount(trade::receivables(), field(column, caption));
}

// Both rows copy this partner. Its noun begins the captions built from it, so the code is headed
// 客戶代號.
const Partner customers{refer::customer, "客戶"};

} // namespace

// The row is built at the first call and lasts until the program ends. The registered forms hold a
// reference to it, so it must not become a temporary. Inside, unqualified names such as table and
// totpay are those of cashin.
const ReceiptQueries& customerWriteOffs() {
    using namespace cashin;
    // The carried tables and the history name belong together: the viewer is registered when the
    // tables are given, and under that name. The five tables are given by position, in the order
    // documents, slip lines, return lines, slips, returns; all have the same type, so a swapped
    // pair would still compile.
    static const ReceiptQueries kind{
        .names = {.search = "cashinsfmt",
                  .list = "lookcashin",
                  .picker = "seekcashin",
                  .browse = "lookcashibrs",
                  .history = "hcashin"},
        .ledger = trade::receivables(),
        .partner = customers,
        .documents = table,
        .fromNumber = views::cashin_sv,
        .searchCaption = "收款沖帳查詢處理",
        .listCaption = "收款沖帳瀏覽視窗",
        .pickerCaption = "收款沖帳查詢",
        .browseCaption = "收款沖帳資料瀏覽",
        .number = {"沖帳單號", "收款單號", "沖款單號"},
        .date = {"查詢沖帳日期範圍 從:", "沖帳日期", "沖帳日期"},
        .listedName = "客  戶  名  稱",
        .partnerTip = "客戶資料查詢",
        .listed = {money(totpay, "沖帳金額")},
        .picked = {money(totpay, "沖抵帳款額")},
        .browsed = {lookedUp(sales::salesname, "業務名稱", salesno).width(10),
                    lookedUp(case_::casename, "專案名稱", caseno).width(16),
                    lookedUp(dept::deptname, "部門名稱", deptno).width(12), field(monthsec, "帳款月份"),
                    field(curtype, "幣別"), money(totpay, "沖帳總計"), money(cashpay, "現金"), money(checkpay, "支票"),
                    money(ttpay, "匯款"), money(dispay, "折讓"), money(prepay, "預收"), money(backpay, "退貨")},
        .carried =
            CarriedForward{filedIn(cashin::table, Filed::carriedForward),
                           filedIn(cashtra::table, Filed::carriedForward),
                           filedIn(cashtrb::table, Filed::carriedForward), filedIn(outp::table, Filed::carriedForward),
                           filedIn(outback::table, Filed::carriedForward)},
        .historyCaption = "應收結轉資料查詢系統",
    };
    return kind;
}

// Here the unqualified names are those of preout. The shared code takes number and date by the
// names they have in cashin, so this table must call them cashino and datadate as well.
const ReceiptQueries& customerAdvances() {
    using namespace preout;
    // Without carried tables this kind gets no viewer and no history mark, and its search lists by
    // number alone. It has a further criterion instead, the order number, by which advances can be
    // found without going through the partner.
    static const ReceiptQueries kind{
        .names = {.search = "preoutsfmt", .list = "lookpreout", .picker = "seekpreout", .browse = "lookpreoutbrs"},
        .ledger = trade::receivables(),
        .partner = customers,
        .documents = table,
        .fromNumber = views::preout_sv,
        .searchCaption = "預收款單據查詢",
        .listCaption = "預收款單據流覽",
        .pickerCaption = "預收款單據查詢視窗",
        .browseCaption = "預收款資料瀏覽",
        .number = {"收款單號", "收款單號", "收款單號"},
        .date = {"查詢收款日期範圍 從:", "收款日期", "收款日期"},
        .listedName = "客戶名稱",
        .partnerTip = "查詢客戶資料",
        .listed = {money(cashpay, "預收現金"), money(chkpay, "預收期票"), field(checkno, "支票號碼"),
                   field(salcno, "訂單單號")},
        .picked = {money(preamt, "預收金額"), field(salcno, "訂單單號")},
        .browsed = {lookedUp(ctm::attention, "聯絡人", ctmno).width(12), field(salcno, "訂單單號"),
                    field(curtype, "幣別"), money(cashpay, "預收現金"), money(chkpay, "預收期票"),
                    money(preamt, "預收總計"), field(checkno, "支票號碼"), field(cashdate, "到期日")},
        .further = ReceiptQueries::Criterion{key(salcno, "訂單單號", {salc::salcno, "seeksalc", "salcsfmt"}),
                                             "按此鈕可查詢訂單資料"},
    };
    return kind;
}

} // namespace qnvex::accounts
