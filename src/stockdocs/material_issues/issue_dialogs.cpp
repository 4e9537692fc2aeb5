// What the material-issue form opens: its search and lists, the pickers of its key boxes, the viewer of carried-forward
// issues, its print, the period of sales that it brings in and the purchase-order lines that it draws against.

#include "core/output/criteria.h"
#include "framework/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/hsmop.h"
#include "schema/tables/hsmpitemp.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/salc.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemp.h"
#include "schema/views.h"
#include "stockdocs/lots/lots.h"
#include "stockdocs/material_issues/issue_form.h"
#include "stockdocs/material_issues/rules.h"
#include "stockdocs/terminal_import/terminal_import.h"
#include "trade/dialogs/dialogs.h"
#include "trade/print/slip_print.h"

namespace qnvex::stockdocs {
namespace {

// The sales prompt hands its dates back under these names, and IssueForm::productsFromSalesSlip
// reads them as the texts "from" and "to"; a renamed column must be renamed there as well.
constexpr auto fromDate = dateColumn("from");
constexpr auto toDate = dateColumn("to");

// The query refers to its number picker and its result list by their registered names, "seeksmop"
// and "looksmop", both of which are added at the end of this file.
DocumentQuery issueQuery() {
    return {
        .caption = "領料出庫查詢處理",
        .number = key(smop::smopno, "領料單號", {smop::smopno, "seeksmop"}),
        .date = field(smop::datadate, "查詢領料日期範圍 從:"),
        .list = "looksmop",
        .history = &hsmop::table,
        // By date, the live issues of a day before those carried forward.
        .order = {smop::datadate, withHistory},
    };
}

// The two pairs at the end give the captions and columns by which the list can be ordered or
// searched, apart from the columns it shows.
BrowseWindow allIssues() {
    return {"領料出庫資料瀏覽",
            views::smop_v,
            {field(smop::smopno, "領料單號"), field(smop::datadate, "領料日期"), field(smop::deptno, "部門"),
             field(smop::tradeno, "銷貨單號"), field(smop::salcno, "訂單單號"), field(smop::inpno, "入庫單號"),
             field(smop::rem, "備註").width(30)},
            {{"領料單號", smop::smopno}, {"領料日期", smop::datadate}}};
}

/// A carried-forward issue, to be looked at only.
RecordEditor archivedIssue() {
    // The lines are fetched by the number of the issue on show, and come from the history table
    // just as the header comes from the history view.
    const auto linesOf = [](Session&, const ViewArguments& shown) {
        return from(hsmpitemp::table).where(hsmpitemp::smopno == shown.key).orderBy({hsmpitemp::line_no});
    };
    const std::vector<Field> columns{
        lineNumber(hsmpitemp::line_no),
        field(hsmpitemp::goodno, "貨品代號"),
        lookedUp(goods::goodname, "貨品名稱", hsmpitemp::goodno).wide(),
        field(hsmpitemp::tradeqty, "領料數量").quantity(),
        field(hsmpitemp::stno, "庫別"),
        field(hsmpitemp::prodno, "成品貨號"),
        field(hsmpitemp::lotno, "批號").width(14),
        field(hsmpitemp::rem1, "說明").width(14),
    };
    // The lines are shown as a list and not as editable cells, in keeping with a record that is
    // closed.
    return {
        .caption = "歷史領料資料",
        .source = views::hsmop_v,
        .key = hsmop::smopno,
        .body = stack({
            rows(
                {{field(hsmop::smopno, "領料單號"), field(hsmop::datadate, "領料日期"), field(hsmop::deptno, "部門")},
                 {field(hsmop::tradeno, "銷售單號"), field(hsmop::salcno, "訂單單號"), field(hsmop::inpno, "入庫單號")},
                 {field(hsmop::rem, "備        註").width(40)}}),
            lines(linesOf, {.columns = columns, .use = GridSpec::Use::list}),
        }),
    };
}

// IssueForm reaches this print by the name "psmop", which it passes to its editor.
trade::SlipPrint issuePrint() {
    return {.caption = "領料單列印",
            .numberCaption = "領料單號",
            .kind = materialIssue(),
            .layout = "rpsmop",
            .fillsPages = true};
}

Picker salesSlips() {
    // The total is not stored but worked out for each row and rounded to whole units: an amount of
    // 952 with a tax of 47.6 gives 999.6 and shows as 1000.
    const auto total = [](Entry& at) -> Value { return (at.row[outp::amount] + at.row[outp::tax]).rounded(0); };
    return {"客戶銷貨單查詢視窗",
            views::outp_sv,
            {field(outp::tradeno, "銷貨單號"), field(outp::tradedate, "銷貨日期"), field(outp::ctmno, "客戶代號"),
             field(ctm::ctmname, "客戶名稱"), computed(numberColumn("total", 10, 0), "銷貨金額", total).amount(),
             field(outp::recpno, "發票號碼")}};
}

// The customer's name is looked up by code here, while the sales slip picker reads it as a field
// of its view.
Picker customerOrders() {
    return {"客戶訂單查詢視窗",
            views::salc_sv,
            {field(salc::salcno, "訂單單號"), field(salc::datadate, "訂單日期"), field(salc::ctmno, "客戶代號"),
             lookedUp(ctm::ctmname, "客戶名稱", salc::ctmno), field(salc::tamount, "訂單金額").amount(),
             field(salc::salesno, "業務代號")}};
}

// Two windows share these columns, and purchaseLines below changes them by position: the quantity
// must stay at index 3, or that code has to move with it.
std::vector<Field> purchaseLineColumns() {
    return {field(pitem::pono, "採購單號"),     field(pitem::goodno, "貨品代號"),
            field(goods::goodname, "貨品名稱"), field(pitem::tradeqty, "未領數量").quantity(),
            field(pitem::shipdate, "要求交期"), field(pitem::supno, "廠商代號"),
            field(pitem::prodno, "成品貨號")};
}

/// The open purchase-order lines from a start key, or with `ofGoods` those of the goods that the key names.
Picker purchaseLines(bool ofGoods) {
    // The flag is captured by value since the source runs each time the picker fetches, after this
    // function has returned.
    const auto source = [ofGoods](Session&, const ViewArguments& shown) {
        // A line is open while part of it has not been issued: of 100 ordered and 60 issued, 40
        // remain and the line is listed; with 100 issued the difference is 0 and it drops out. It
        // must also have a shipping quantity above zero.
        Condition open = pitem::shipqty > 0 && pitem::tradeqty - pitem::smopqty > 0;
        // The same key is read in two ways: as a goods code it must match exactly, as an order
        // number it is the point where the list starts, so lower numbers are left out and later
        // ones follow.
        open = open && (ofGoods ? pitem::goodno == shown.key : pitem::pono >= shown.key);
        // The left join keeps an order line whose goods are not on file; it then appears without a
        // name.
        return from(pitem::table)
            .leftJoin(goods::table, goods::goodno == pitem::goodno)
            .alsoSelect({goods::goodname})
            .where(open)
            .orderBy({pitem::pono, pitem::goodno, pitem::shipdate});
    };
    std::vector<Field> columns = purchaseLineColumns();
    // This picker shows the ordered and the issued quantity side by side instead of the remainder,
    // so the shared caption at index 3 is replaced and the issued quantity goes in right behind
    // it, before the due date.
    columns[3] = field(pitem::tradeqty, "採購數量").quantity();
    columns.insert(columns.begin() + 4, field(pitem::smopqty, "已領數量").quantity());
    return {ofGoods ? "貨品採購明細選擇視窗" : "採購明細選擇視窗", source, columns};
}

// Unless the user narrows it, the period runs from the first sales date on file to the last.
Prompt salesPeriod() {
    // The ascending order with a limit of one row finds the earliest date without a separate
    // aggregate; the latest is found the same way in descending order.
    const auto earliest = [](Session& session) -> Value {
        return session.store.value(outp::tradedate, from(outp::table).orderBy({outp::tradedate}).limit(1));
    };
    const auto latest = [](Session& session) -> Value {
        return session.store.value(outp::tradedate, from(outp::table).orderBy({descending(outp::tradedate)}).limit(1));
    };
    return {"銷貨資料代入視窗",
            rows({{field(fromDate, "銷貨期間 從").initially(earliest), field(toDate, "至").initially(latest)}})};
}

} // namespace

// Forms find these dialogs by name alone, as in `ask("addg")`, so a name changed here without its
// callers fails when the dialog is opened and not when the program is built.
void registerIssueDialogs(FormRegistry& forms) {
    forms.add("smopsfmt", issueQuery);
    // This list states no source, unlike the picker below: it serves issueQuery, which names it as
    // its list. The history mark tells carried-forward issues from live ones, as that query covers
    // both.
    forms.add("looksmop", [] {
        return Picker{.caption = "領料出庫資料瀏覽",
                      .columns = {field(smop::smopno, "領料單號"), field(smop::datadate, "日 期"),
                                  field(smop::tradeno, "銷貨單號"), field(smop::salcno, "訂單單號"), historyMark()}};
    });
    forms.add("seeksmop", [] {
        return Picker{"領料選擇窗視",
                      views::smop_sv,
                      {field(smop::smopno, "領料單號"), field(smop::datadate, "領料日期"), field(smop::deptno, "部門"),
                       field(smop::tradeno, "銷貨單號"), field(smop::salcno, "訂單單號")}};
    });
    forms.add("seekoutp1", salesSlips);
    forms.add("seeksalc2", customerOrders);
    // The editor in IssueForm opens this list by name for browsing.
    forms.add("looksmopbrs", allIssues);
    forms.add("hsmop", archivedIssue);
    forms.add("psmop", issuePrint);
    forms.add("addg", salesPeriod);
    // The tick list has no source either; IssueForm::fromPurchaseOrders passes it the open lines
    // as rows, with the quantity still to issue in the ordered quantity's column.
    forms.add("spoadd", [] { return trade::TickList{"採購單明細代入", purchaseLineColumns()}; });
    // One picker under two names: the first reads its key as an order number to start from, the
    // second as a goods code.
    forms.add("seeksmpi", [] { return purchaseLines(false); });
    forms.add("seeksmpig", [] { return purchaseLines(true); });
    // Materials and products open the same lot window and differ only in its caption, since
    // LotDetails adapts to the columns of the line it is given.
    forms.add("smpitemprem", [] { return LotDetails{"領料明細批號資料"}; });
    forms.add("smpitemgrem", [] { return LotDetails{"成品明細批號資料"}; });
    forms.add("chksmopin", [] { return TerminalImport{"盤點機匯入", smpitemp::stno}; });
}

} // namespace qnvex::stockdocs
