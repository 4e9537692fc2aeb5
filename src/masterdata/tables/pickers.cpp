/*
 * Fills the form registry with the selection windows of the master tables. One local helper
 * registers them, so the windows differ only in their name, caption, view and columns. Other forms
 * reach a window by its registered name: the project editor asks for "seekcase" and the footer
 * editor for "seeksig", so renaming one here means changing its users as well.
 */
#include "framework/forms.h"
#include "masterdata/tables/tables.h"
#include "schema/tables/account.h"
#include "schema/tables/case.h"
#include "schema/tables/company.h"
#include "schema/tables/ctmgrade.h"
#include "schema/tables/currency.h"
#include "schema/tables/dept.h"
#include "schema/tables/market.h"
#include "schema/tables/phrase.h"
#include "schema/tables/sales.h"
#include "schema/tables/sender.h"
#include "schema/tables/sig.h"
#include "schema/views.h"

namespace qnvex::masterdata {

void registerTablePickers(FormRegistry& forms) {
    // The columns are moved into a Picker that the registered lambda owns, and each call returns a
    // copy of it. The reference to forms is used only while this function runs.
    const auto add = [&](const char* name, const char* caption, const ViewDef& view, std::vector<Field> columns) {
        forms.add(name, [picker = Picker{caption, view, std::move(columns)}] { return picker; });
    };
    add("seeksales", "業務選擇視窗", views::sales_sv,
        {field(sales::salesno, "業務代號"), field(sales::salesname, "業務名稱")});
    add("seekcur", "幣別選擇視窗", views::cur_sv,
        {field(currency::curtype, "幣別代號"), field(currency::curname, "幣別名稱"), field(currency::exrate, "匯率")});
    add("seekdept", "部門選擇視窗", views::dept_sv,
        {field(dept::deptno, "部門代號"), field(dept::deptname, "部門名稱")});
    add("seekcase", "專案選擇視窗", views::case_sv,
        {field(case_::caseno, "專案代號"), field(case_::casename, "專案名稱")});
    add("seekcompany", "公司別選擇視窗", views::company_sv,
        {field(company::titleno, "公司代號"), field(company::titlename, "公司名稱")});
    add("seekaccount", "銀行查詢視窗", views::account_sv,
        {field(account::accno, "銀行代號"), field(account::accname, "銀   行  名  稱"),
         field(account::bkaccno, "帳號")});
    // A footer has eight lines of text; its first line alone stands for it here.
    add("seeksig", "單尾選擇視窗", views::sig_sv,
        {field(sig::signo, "單尾編號"), field(sig::line_1, "說       明").width(60)});
    add("seeksender", "送貨人員選擇視窗", views::sender_sv,
        {field(sender::sender, "送貨人代號"), field(sender::sendername, "送貨人姓名"), field(sender::deptno, "部 門"),
         field(sender::email, "E-Mail")});
    // The text leads and the code follows, the reverse of the other windows here.
    add("seekphra", "片語選擇視窗", views::phrase_sv,
        {field(phrase::phrasename, "片  語  內  容").width(50), field(phrase::phraseno, "代號").width(6)});
    add("seekgrade", "客戶等級瀏覽視窗", views::ctmgrade_sv,
        {field(ctmgrade::gradeno, "代號"), field(ctmgrade::gradename, "名稱")});
    add("seekmarket", "客戶行業別瀏覽視窗", views::market_sv,
        {field(market::markno, "代號"), field(market::marketname, "名稱")});
}

} // namespace qnvex::masterdata
