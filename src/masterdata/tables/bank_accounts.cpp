/*
 * Keeps the bank accounts through three forms: the record editor, a prompt that asks for an
 * account code, and a browse window. The editor names the other two by the strings under which
 * they are registered at the end, so a name changed in one place must change in both.
 */
#include "core/lookup/lookup.h"
#include "framework/forms.h"
#include "masterdata/refusals.h"
#include "masterdata/tables/tables.h"
#include "schema/tables/account.h"
#include "schema/tables/currency.h"
#include "schema/views.h"

namespace qnvex::masterdata {
namespace {

using namespace account;

// Runs on leaving the currency box. Only a rate of zero is filled from the currency table, so a
// rate already there, say 31.5, stays even when another currency is chosen.
void takeMissingRate(Entry& at) {
    if (at.row[exrate].isZero())
        at.row.set(exrate, getfldname(at.session.store, currency::exrate, currency::curtype, at.row[curtype]));
}

RecordEditor bankAccounts() {
    return {
        .caption = "銀行基本資料管理系統",
        .source = views::account_v,
        .key = accno,
        .searchForm = "accousfmt",
        .browseForm = "lookaccountbrs",
        .body = rows({
            {mainKey(accno, "帳戶代號", "seekaccount"), field(bkaccno, "帳       號")},
            {field(accname, "銀行全稱"), field(baabbr, "銀行簡稱")},
            {field(kindno, "類      別"), field(itemno, "科目代號")},
            {field(safecash, "安全餘額").amount(), field(cash, "存款餘額").amount()},
            {field(contact, "聯  絡  人"), field(tel, "電       話")},
            {field(address, "銀行地址").wide()},
            {combo(curtype, "幣別", listOf(currency::curtype, currency::exrate)).onLeave(takeMissingRate),
             field(exrate, "匯率=NT$").decimals(4)},
            {field(remark, "備       註").phrases().wide().lines(0)},
        }),
    };
}

Prompt accountQuery() {
    // A stored code returns and lets the prompt go on. A typed code that is not stored shows the
    // refusal and then cancels; a blank one cancels without a message. The blank test comes first,
    // so the store is not asked about an empty code.
    const auto check = [](Entry& at) {
        if (!at.row[accno].isEmpty() && at.session.store.any(rowsWith({{accno, at.row[accno]}})))
            return;
        if (!at.row[accno].isEmpty())
            at.session.prompter.stop(refusals::notInFile);
        at.form.cancel();
    };
    return {"帳戶主檔查詢視窗", key(accno, "帳戶代號", {accno, "seekaccount"}), check};
}

BrowseWindow allAccounts() {
    return {"帳戶資料瀏覽",
            views::account_v,
            {field(accno, "帳戶代號"), field(bkaccno, "帳　　號").width(18), field(kindno, "類別"),
             field(accname, "銀行全稱").width(24), field(baabbr, "銀行簡稱").width(12), field(itemno, "科目代號"),
             field(address, "銀行地址"), field(tel, "電話").width(14)},
            {{"帳戶代號", accno},
             {"帳號", bkaccno},
             {"類別", kindno},
             {"銀行全稱", accname},
             {"銀行簡稱", baabbr},
             {"科目代號", itemno},
             {"銀行地址", address},
             {"電話", tel}}};
}

} // namespace

void registerBankAccounts(FormRegistry& forms) {
    forms.add("account", bankAccounts);
    forms.add("accousfmt", accountQuery);
    forms.add("lookaccountbrs", allAccounts);
}

} // namespace qnvex::masterdata
