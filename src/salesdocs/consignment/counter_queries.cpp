// Finding counter returns and counter counts.

#include "masterdata/references.h"
#include "salesdocs/consignment/counter_documents.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/stock.h"
#include "schema/tables/upob.h"
#include "schema/views.h"

namespace qnvex::salesdocs {
namespace {

// The columns that a clerk sees in both pickers and, with more after them, in the browse window,
// so a change here shows in all three. The customer's name is looked up by the return's `ctmno`.
std::vector<Field> returnColumns() {
    return {field(upob::upno, "退貨單號"), field(upob::tradedate, "退貨日期"), field(upob::ctmno, "客戶代號"),
            lookedUp(ctm::ctmname, "客戶名稱", upob::ctmno).width(20), field(upob::stno, "入庫庫別")};
}

DocumentQuery returnQuery() {
    // The customer can be typed only while the number is blank, since a number already picks out
    // one return.
    const auto withoutNumber = [](Entry& at) { return at.row.value(upob::upno.name).isBlank(); };
    const auto ofCustomer = [](Session&, const Criteria& criteria, const Query& found) {
        return found.where(criteria.equals(upob::ctmno));
    };
    // `lookupob` has to be the name that registerCounterReturnQueries gives the picker without a
    // view. Ordering by date and then by number keeps the returns of one day in number order.
    return {
        .caption = "寄櫃退貨查詢處理",
        .number = key(upob::upno, "退貨單號", {upob::upno, "seekupob"}),
        .date = field(upob::tradedate, "查詢退貨日期範圍 從:"),
        .further = {{key(upob::ctmno, "寄售客戶", refer::customer).onTyping(true).enabledIf(withoutNumber),
                     lookedUp(ctm::ctmname, "客戶名稱", upob::ctmno)}},
        .list = "lookupob",
        .widen = ofCustomer,
        .order = {upob::tradedate, upob::upno},
    };
}

BrowseWindow returnBrowse() {
    std::vector<Field> columns = returnColumns();
    // The shared columns are built afresh on each call, so adding to them here leaves the pickers
    // as they are.
    columns.insert(columns.end(),
                   {lookedUp(stock::stname, "庫別名稱", upob::stno).width(12), field(upob::cabino, "上櫃單號"),
                    field(upob::totqty, "數量合計").quantity(), field(upob::rem, "備註").width(24)});
    return {"寄櫃退貨資料瀏覽",
            views::upob_v,
            columns,
            {{"退貨單號", upob::upno}, {"退貨日期", upob::tradedate}, {"客戶代號", upob::ctmno}}};
}

// The counts' counterpart of returnColumns; it has no warehouse, because a count concerns the
// customer's counter alone.
std::vector<Field> countColumns() {
    return {field(ctmgchk::ctmgkno, "盤點單號"), field(ctmgchk::datadate, "盤點日期"),
            field(ctmgchk::ctmno, "客戶代號"), lookedUp(ctm::ctmname, "客戶名稱", ctmgchk::ctmno).width(20)};
}

// Works as returnQuery does, over counts: a typed number shuts the customer field, and ofCustomer
// narrows what was found to the customer.
DocumentQuery countQuery() {
    const auto withoutNumber = [](Entry& at) { return at.row.value(ctmgchk::ctmgkno.name).isBlank(); };
    const auto ofCustomer = [](Session&, const Criteria& criteria, const Query& found) {
        return found.where(criteria.equals(ctmgchk::ctmno));
    };
    return {
        .caption = "寄售盤點查詢處理",
        .number = key(ctmgchk::ctmgkno, "盤點單號", {ctmgchk::ctmgkno, "seekctmgck"}),
        .date = field(ctmgchk::datadate, "查詢盤點日期範圍 從:"),
        .further = {{key(ctmgchk::ctmno, "寄售客戶", refer::customer).onTyping(true).enabledIf(withoutNumber),
                     lookedUp(ctm::ctmname, "客戶名稱", ctmgchk::ctmno)}},
        .list = "lookctmgck",
        .widen = ofCustomer,
        .order = {ctmgchk::datadate, ctmgchk::ctmgkno},
    };
}

BrowseWindow countBrowse() {
    std::vector<Field> columns = countColumns();
    columns.insert(columns.end(),
                   {field(ctmgchk::totqty, "盤點數量合計").quantity(), field(ctmgchk::rem, "備註").width(24)});
    return {"寄售盤點資料瀏覽",
            views::ctmgchk_v,
            columns,
            {{"盤點單號", ctmgchk::ctmgkno}, {"盤點日期", ctmgchk::datadate}, {"客戶代號", ctmgchk::ctmno}}};
}

} // namespace

// counterReturnEditor opens `upobfmt` and `lookupobbrs` by these names, and `seekupob` is named by
// the form's number field and by returnQuery, so a renaming has to reach them too.
void registerCounterReturnQueries(FormRegistry& forms) {
    forms.add("upobfmt", returnQuery);
    // Names no view, unlike `seekupob`, because it lists what returnQuery found.
    forms.add("lookupob", [] { return Picker{.caption = "寄櫃退貨單瀏覽", .columns = returnColumns()}; });
    forms.add("seekupob", [] { return Picker{"寄櫃退貨單瀏覽", views::upob_sv, returnColumns()}; });
    forms.add("lookupobbrs", returnBrowse);
}

// The same four roles for counts, tied by name to counterCountEditor, the count form's number
// field and countQuery.
void registerCounterCountQueries(FormRegistry& forms) {
    forms.add("ctmgckfmt", countQuery);
    forms.add("lookctmgck", [] { return Picker{.caption = "寄售盤點單瀏覽", .columns = countColumns()}; });
    forms.add("seekctmgck", [] { return Picker{"寄售盤點單瀏覽", views::ctmgchk_sv, countColumns()}; });
    forms.add("lookctmgckbrs", countBrowse);
}

} // namespace qnvex::salesdocs
