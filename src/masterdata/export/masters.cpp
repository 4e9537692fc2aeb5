// The masters of the export documents. The invoice and the packing list copy a term's or a mark's text, not its code,
// so a term or a mark may go while documents still show its words; a broker that a cost sheet names stays.

#include "framework/forms.h"
#include "masterdata/export/export.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "schema/tables/com.h"
#include "schema/tables/payterm.h"
#include "schema/tables/sales.h"
#include "schema/tables/smark.h"
#include "schema/tables/supg.h"
#include "schema/tables/tradterm.h"
#include "schema/views.h"

namespace qnvex::masterdata {
namespace {

// The master is edited through tradterm_v, while the picker "seektradterm" reads tradterm_sv; a
// column added to both windows must be present in both views.
CodeTable tradeTerms() {
    return {"交易方式建立系統",
            views::tradterm_v,
            {field(tradterm::tradno, "交易方式代號"), field(tradterm::tradname, "交易方式名稱").width(50)}};
}

CodeTable paymentTermList() {
    return {"付款方式建立系統",
            views::payterm_v,
            {field(payterm::payno, "付款方式代號"), field(payterm::payname, "付款方式名稱").width(40)}};
}

// Reads smark::table itself, unlike the two lists above, which go through views.
CodeTable shippingMarks() {
    return {"嘜頭資料管理系統",
            smark::table,
            {field(smark::smarkno, "嘜頭代號"), field(smark::context, "嘜  頭  內  容").width(70)}};
}

// The using directive lets the fields be written as bare column names, so table and comno here are
// com's. The English address is spread over three columns; only the first has a caption, and the
// blank ones below read as its continuation.
RecordEditor companyHeadings() {
    using namespace com;
    return {
        .caption = "公司基本資料建立",
        .source = table,
        .key = comno,
        .searchForm = "seekcom",
        .body = rows({
            {mainKey(comno, "公司代號", "seekcom")},
            {field(title, "公司名稱").wide()},
            {field(address, "地        址").wide()},
            {field(tel, "電        話"), field(fax, "傳        真")},
            {field(mail, "E-Mail").wide()},
            {field(ip, "網        址").wide()},
            {field(etitle, "英文名稱").wide()},
            {field(eaddress1, "英文地址").wide()},
            {field(eaddress2, "").wide()},
            {field(eaddress3, "").wide()},
        }),
    };
}

// Edits one broker record. The names "seeksupg" and "looksupgbrs" must match the entries added in
// registerExportMasters, since nothing ties the strings together at compile time.
RecordEditor customsBrokers() {
    using namespace supg;
    // Puts two columns into one cell of the row, the second captioned with a slash, so tel1 and
    // tel2 stand under a single caption, as do fax1 and fax2.
    const auto twoNumbers = [](const ColumnDef& first, const ColumnDef& second, const QString& caption) {
        return beside({field(first, caption), field(second, "/")});
    };
    // The limits follow the fields' units: payday counts days from 0 to 999, while debtday is
    // bounded by 31 as a day of the month. In the salesperson's lookup the bare salesno is the
    // broker's own column and sales::salesno the one it is matched with, so the qualifier must
    // stay. The onNew handler dates a new record from the session, and the date field is not
    // read-only, so the clerk can still change it.
    return {
        .caption = "報關行基本資料",
        .source = table,
        .key = supno,
        .searchForm = "seeksupg",
        .browseForm = "looksupgbrs",
        .body = rows({
            {mainKey(supno, "報關行代號", "seeksupg"), field(datadate, "建檔日期")},
            {field(supname, "報關行名稱").wide()},
            {field(shortname, "簡        稱"), field(president, "負  責  人"), field(attention, "聯  絡  人")},
            {twoNumbers(tel1, tel2, "電        話"), field(mobtel, "行       動")},
            {twoNumbers(fax1, fax2, "傳        真"), field(email, "E_MAIL").width(30)},
            {field(addressc, "公司地址").wide()},
            {field(addressr, "發票地址").wide()},
            {field(areano, "郵遞區號"), field(idno, "統一編號"), field(countryno, "國 家 別")},
            {beside({options(paytype, "付款方式", {"貨到", "月結"}), field(payday).between(0, 999), label("天")}),
             field(debtday, "結  帳  日").between(0, 31)},
            {field(curtype, "幣        別").width(5), field(credit, "信用額度").amount(),
             options(taxmark, "加  值  稅", {"三聯", "二聯", "零稅"})},
            {combo(salesno, "承辦人員", refer::salespeople),
             lookedUp(sales::salesname, "人員名稱", salesno, sales::salesno)},
            {field(esupname, "英文名稱").wide()},
            {field(addr1, "英文地址"), field(addr2, "")},
            {field(addr3, ""), field(addr4, "")},
            {field(rem, "備        註").phrases().wide().lines(3)},
        }),
        .onNew = [](Entry& at) { at.row.set(datadate, at.session.today()); },
    };
}

// This is the window that customsBrokers names as its browse form. It reads the same table as the
// editor, and the last list pairs captions with three of the columns already shown.
BrowseWindow allBrokers() {
    using namespace supg;
    return {"報關行資料瀏覽",
            table,
            {field(supno, "報關行代號"), field(supname, "報 關 行 名 稱"), field(shortname, "簡稱"),
             field(tel1, "電      話").width(14), field(fax1, "傳       真").width(14), field(attention, "聯絡人"),
             field(idno, "統一編號").width(10), field(addressc, "公司地址")},
            {{"報關行代號", supno}, {"報關行名稱", supname}, {"統一編號", idno}}};
}

} // namespace

// The editors and the browse window are passed as functions that build them, while the pickers
// below are built once, during registration.
void registerExportMasters(FormRegistry& forms) {
    forms.add("tradterm", tradeTerms);
    forms.add("payterm", paymentTermList);
    forms.add("smark", shippingMarks);
    forms.add("com", companyHeadings);
    forms.add("supg", customsBrokers);
    forms.add("looksupgbrs", allBrokers);

    // Builds a picker and stores it inside the registered function, which returns a copy at each
    // call, so changes to a returned picker leave the stored one as it was. The inner function
    // owns its picker and keeps no reference to this call's arguments; the outer one captures
    // forms by reference and is used only within this function.
    const auto add = [&](const char* name, const char* caption, Source source, std::vector<Field> columns) {
        forms.add(name, [picker = Picker{caption, std::move(source), std::move(columns)}] { return picker; });
    };
    // The name comes before the code here and in the payment terms' picker, the reverse of the
    // order in their code tables.
    add("seektradterm", "交易方式選擇視窗", views::tradterm_sv,
        {field(tradterm::tradname, "交易方式名稱").width(40), field(tradterm::tradno, "代號")});
    add("seekpayterm", "付款方式選擇視窗", views::payterm_sv,
        {field(payterm::payname, "付款方式名稱").width(40), field(payterm::payno, "代號")});
    // Shipping marks keep the code first, with the text narrower than in the editor, 60 against
    // 70.
    add("seeksmark", "嘜頭選擇視窗", views::smark_sv,
        {field(smark::smarkno, "嘜頭代號"), field(smark::context, "嘜  頭  內  容").width(60)});
    add("seekcom", "公司資料選擇視窗", views::com_sv,
        {field(com::comno, "公司代號"), field(com::title, "公司名稱").width(40)});
    add("seeksupg", "報關行選擇視窗", views::supg_sv,
        {field(supg::supno, "報關行代號"), field(supg::supname, "報關行名稱").width(40)});
}

} // namespace qnvex::masterdata
