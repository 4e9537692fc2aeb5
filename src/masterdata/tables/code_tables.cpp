// The tables that are short enough to be edited whole in one grid.

#include "core/settings/system.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "masterdata/shared/small_forms.h"
#include "masterdata/tables/tables.h"
#include "schema/tables/capname.h"
#include "schema/tables/comein.h"
#include "schema/tables/ctmgrade.h"
#include "schema/tables/ctmkind.h"
#include "schema/tables/currency.h"
#include "schema/tables/dept.h"
#include "schema/tables/gunit.h"
#include "schema/tables/market.h"
#include "schema/tables/sales.h"
#include "schema/tables/saletype.h"
#include "schema/tables/scolor.h"
#include "schema/tables/sender.h"
#include "schema/tables/supkind.h"
#include "schema/tables/tbank.h"
#include "schema/tables/tkind.h"
#include "schema/tables/unitchg.h"
#include "schema/tables/waker.h"
#include "schema/views.h"

namespace qnvex::masterdata {
namespace {

// Takes the session, unlike the other table functions here, because one column depends on a
// setting.
CodeTable currencies(Session& session) {
    // This is a value of the rule setting, not a number of decimals. Only under this rule is the
    // column for a currency's own decimals shown.
    constexpr int decimalsOfCurrency = 2;
    return {"幣別資料建立",
            views::cur_v,
            {
                field(currency::curtype, "幣別代號"),
                field(currency::exrate, "匯        率").decimals(4),
                field(currency::curname, "幣別名稱"),
                field(currency::datadate, "更新日期"),
                field(currency::curdec, "幣別小數")
                    .shownIf(session.settings[setting::totalDecimalsRule] == decimalsOfCurrency),
            }};
}

// The last two columns hold codes kept elsewhere, so they are key fields with a reference;
// `salesno2` refers back to the salespeople themselves.
CodeTable salespeople() {
    return {"業務員資料建立",
            views::sales_v,
            {
                field(sales::salesno, "業務代號"),
                field(sales::salesname, "業 務 名 稱"),
                field(sales::comrate, "佣 金 率%"),
                key(sales::dtgno, "群組代號", refer::dataGroup),
                key(sales::salesno2, "業助代號", refer::salesperson),
            }};
}

CodeTable documentKinds() {
    return {"單據類別建立系統",
            views::tkind_v,
            {field(tkind::tkindno, "項次"), field(tkind::tkindname, "單  據  名 稱 ")},
            tkind::tkindname};
}

// This table and `scolor` are edited directly; the other lists here go through a view.
CodeTable banks() {
    return {"全省銀行建立",
            tbank::table,
            {field(tbank::bankno, "銀行代號").width(10), field(tbank::bankname, "銀行名稱"),
             field(tbank::tel, "電話").width(14), field(tbank::fax, "傳真").width(14), field(tbank::addresss, "地址")}};
}

/// A row reads "pquan1 punit1 = pquan2 unit": 1 箱 = 24 個. Both units come from the units of measure.
CodeTable unitConversions() {
    // For that example a row holds `punit1` 箱, `pquan1` 1, `unit` 個 and `pquan2` 24. The grid
    // shows them in this order, each unit before its amount, and not in the order of the sentence.
    return {"產品單位換算建立系統",
            views::unitchg_v,
            {linePosition(unitchg::line_no), combo(unitchg::punit1, "大單位", listOf(gunit::unit)),
             field(unitchg::pquan1, "大單位數量"), combo(unitchg::unit, "小單位", listOf(gunit::unit)),
             field(unitchg::pquan2, "小單位數量")},
            unitchg::punit1};
}

/// The store keys a surname by `pkno`, which the clerk never sees: a new row gets the next one. The other
/// workstations wait for the save's transaction, so the highest stored number is read inside it.
class SurnamesForm : public CodeTableForm {
public:
    // `pkno` is left out of the columns, so in this form only `write` gives it a value.
    explicit SurnamesForm(FormContext context)
        : CodeTableForm(std::move(context), {"客戶姓氏資料建立系統",
                                             views::capname_v,
                                             {field(capname::capno, "姓氏代號"), field(capname::capname, "姓氏")}}) {}

private:
    void write() override {
        // Must come before the base class's write, which stores the rows. With 57 the highest
        // number, two new surnames get 58 and 59, and rows that have a number keep it.
        numberNewRows(store, rows, capname::pkno);
        CodeTableForm::write();
    }
};

/// Opens ready for typing, for a user who may edit.
class DeliveryStaffForm : public CodeTableForm {
public:
    explicit DeliveryStaffForm(FormContext context)
        : CodeTableForm(std::move(context),
                        {"送貨人員資料建立",
                         views::sender_v,
                         {field(sender::sender, "送貨人代號"), field(sender::sendername, "送貨人名稱"),
                          field(sender::deptno, "部門代號"), field(sender::email, "E-Mail")},
                         sender::sendername}) {}

private:
    // The list is loaded for every user. The steps after that need the edit right, and without it
    // the form stays in the mode it opened in.
    void opened() override {
        reload();
        if (rights.allows(Right::edit)) {
            setMode(Mode::edit);
            moveTo("xbrowse1");
            // Comes last, so that the state taken as the opened one already has the edit mode and
            // the cursor in place.
            takeAsOpened();
        }
    }
};

} // namespace

// There are three kinds of entry: functions that return a table, form classes for tables with
// behaviour of their own, and two helpers for the lists of two columns.
void registerCodeTables(FormRegistry& forms) {
    forms.add("curtype", currencies);
    forms.add("sales", salespeople);
    forms.add("tkind", documentKinds);
    forms.add("tbank", banks);
    forms.add<DeliveryStaffForm>("sender");
    forms.add("unitchg", unitConversions);
    forms.add<SurnamesForm>("capname");

    const auto coded = [&](const char* form, const char* caption, Source source, Field code, Field name) {
        // The registered function captures the table by value, because the parameters are gone
        // once the helper returns. The helper itself may capture by reference, as it is only
        // called within this function.
        forms.add(form, [table = CodeTable{caption, source, {code, name}}] { return table; });
    };
    coded("ctmgrade", "客戶等級資料建立", views::ctmgrade_v, field(ctmgrade::gradeno, "代號"),
          field(ctmgrade::gradename, "名稱"));
    coded("market", "行業別資料建立", views::market_v, field(market::markno, "代號"),
          field(market::marketname, "名稱"));
    coded("comein", "客戶來源資料建立", views::comein_v, field(comein::comeinno, "代號"),
          field(comein::comename, "名稱"));
    coded("dept", "部門資料建立", views::dept_v, field(dept::deptno, "部門代號"), field(dept::deptname, "部門名稱"));
    coded("saletype", "銷售型態資料建立", views::saletype_v, field(saletype::typeno, "型態代號"),
          field(saletype::tname, "型態名稱"));
    coded("waker", "經 辦 人資料建立系統", views::waker_v, field(waker::wakerno, "經辦人代號"),
          field(waker::wakename, "經辦人名稱"));
    coded("scolor", "顏色資料建立", scolor::table, field(scolor::colorno, "顏色代號"),
          field(scolor::cspec, "顏色名稱"));

    // Records carry these names as they are; the number only orders the list.
    const auto numbered = [&](const char* form, const char* caption, Source source, ColumnDef number, Field name) {
        // The number is filled in when the cursor enters its column: the third line, if it has
        // none, gets 3. The name's column is also passed as the table's fourth member, which
        // `coded` leaves out.
        forms.add(form,
                  [table = CodeTable{caption, source, {linePosition(number), name}, name.column}] { return table; });
    };
    numbered("ctmkind", "客戶類別資料建立", views::ctmkind_v, ctmkind::line_no,
             field(ctmkind::ctmkname, "客戶類別名稱"));
    numbered("supkind", "廠商類別資料建立", views::supkind_v, supkind::line_no,
             field(supkind::supkname, "廠商類別名稱"));
    numbered("gunit", "產品單位資料建立", views::gunit_v, gunit::line_no, field(gunit::unit, "單位名稱"));
}

} // namespace qnvex::masterdata
