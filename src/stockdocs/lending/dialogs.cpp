// What the lending slip opens: its pickers, search and browse window, the choice of a slip to copy, the lot dialogs,
// the terminal import, the rental data and the print.

#include "core/settings/printing.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/sales.h"
#include "schema/tables/stock.h"
#include "schema/views.h"
#include "stockdocs/lending/lending_form.h"
#include "stockdocs/lots/lots.h"
#include "stockdocs/terminal_import/terminal_import.h"
#include "trade/print/slip_print.h"

namespace qnvex::stockdocs {
namespace {

// The number box shared by the search and the copy prompt. Its picker is given by name, and
// "seekborrow" has to stay the name slipPicker is registered under.
Field slipNumber() {
    return key(borrow::tradeno, "借貨單號", {borrow::tradeno, "seekborrow"});
}

// The customer's name is a plain field here, expected in the rows of the view, where allSlips
// looks it up by the customer's code.
Picker slipPicker() {
    return {"客戶借貨資料瀏覽",
            views::borrow_sv,
            {field(borrow::tradeno, "借貨單號"), field(borrow::tradedate, "借貨日期"), field(borrow::ctmno, "客戶代號"),
             field(ctm::ctmname, "客戶名稱").width(24), field(borrow::pretdate, "預計歸還日"),
             field(borrow::salesno, "業務員")}};
}

/// Only slips whose customer is on file are found.
Query foundSlips(Session&, const Criteria&, const Query& slips) {
    // The selected columns are the ones foundList shows. A column added to that list has to be
    // selected here as well.
    return slips.join(ctm::table, ctm::ctmno == borrow::ctmno)
        .select({borrow::tradeno, borrow::tradedate, borrow::ctmno, ctm::ctmname, borrow::salesno, borrow::pretdate});
}

// Ties the search together: foundSlips widens the query, and the result opens in the window
// registered as "lookborrow". Slips of the same day are listed by number.
DocumentQuery slipQuery() {
    return {
        .caption = "客戶借貨查詢處理",
        .number = slipNumber(),
        .date = field(borrow::tradedate, "查詢借貨日期範圍 從:"),
        .partner = key(borrow::ctmno, "客戶代號", refer::customer),
        .partnerTip = "按此鈕可查詢客戶資料",
        .further = {{lookedUp(ctm::ctmname, "客戶名稱", borrow::ctmno).width(24)}},
        .list = "lookborrow",
        .widen = foundSlips,
        .order = {borrow::tradedate, borrow::tradeno},
        .takesUnknown = true,
    };
}

// Names no view of its own, unlike the other two lists, because its rows are those the search has
// found.
Picker foundList() {
    return {.caption = "借貨單據瀏覽",
            .columns = {field(borrow::tradeno, "借貨單號 "), field(borrow::tradedate, "借貨日期"),
                        field(borrow::ctmno, "客戶代號"), field(ctm::ctmname, "客戶名稱").width(24),
                        field(borrow::pretdate, "預計歸回日"), field(borrow::salesno, "業務代號")}};
}

// Browses the same view that the lending form edits. Customer, salesperson and warehouse are
// stored as codes, so their names are looked up for each row.
BrowseWindow allSlips() {
    return {"借貨資料瀏覽",
            views::borrow_v,
            {field(borrow::tradeno, "借貨單號"), field(borrow::tradedate, "借貨日期"), field(borrow::ctmno, "客戶代號"),
             lookedUp(ctm::ctmname, "客戶名稱", borrow::ctmno).width(20), field(borrow::salesno, "業務代號"),
             lookedUp(sales::salesname, "業務名稱", borrow::salesno).width(10), field(borrow::pretdate, "預計歸還日"),
             field(borrow::stno, "出庫代號"), lookedUp(stock::stname, "庫別名稱", borrow::stno).width(12)},
            {{"借貨單號", borrow::tradeno},
             {"借貨日期", borrow::tradedate},
             {"客戶代號", borrow::ctmno},
             {"預計歸還日", borrow::pretdate}}};
}

// copyLending takes the number from the first row of the answer, so the prompt has to keep this
// box.
Prompt slipToCopy() {
    return {"借貨單號選擇視窗", rows({{slipNumber()}})};
}

/// The rental data of the slip, kept with it by the slip's own save.
SubWindow rentalData() {
    // The fields are columns of the slip's header, and the form opens the window on that header as
    // its record. What is typed therefore lands in the slip itself and needs no table or save of
    // its own.
    return {"租用資料", rows({
                            {field(borrow::bstartdate, "租用起日"), field(borrow::bstime, "時").width(3)},
                            {field(borrow::benddate, "租用迄日"), field(borrow::betime, "時").width(3)},
                            {field(borrow::passtype, "證件種類").width(30)},
                            {field(borrow::passno, "證件號碼").width(30)},
                            {field(borrow::bmoney, "押金金額").amount()},
                            {field(borrow::bpeople, "聯絡人"), field(borrow::btel, "聯絡電話")},
                            {field(borrow::bremark, "備        註").width(40).lines(3)},
                        })};
}

trade::SlipPrint lendingPrint(const Settings& settings) {
    // The title depends on a setting, so it is handed to the layout as a variable as the report is
    // completed; the same layout serves both lendings and consignments.
    const auto title = [](Session& session, const Row&, Report& report) {
        report.variables["cTitle"] = session.settings[setting::lendingPrintsAsConsignment] ? "寄售出貨單" : "借貨單";
    };
    return {.caption = "借貨單列印",
            .numberCaption = "借貨單號",
            .kind = lending(),
            .layout = "rpborrow",
            .complete = title,
            .fillsPages = true,
            .hidesPrices = !settings[setting::lendingPrintsPrices]};
}

} // namespace

// The form reaches these windows by name alone: its editor names the search, the browse window and
// the print, its buttons the copy prompt, the rental data and the terminal import, and its grid
// the lot details. A name changed here has to be changed there too.
void registerLendingDialogs(FormRegistry& forms) {
    forms.add("seekborrow", slipPicker);
    forms.add("borrowsfmt", slipQuery);
    forms.add("lookborrow", foundList);
    forms.add("borrowref", slipToCopy);
    forms.add("lookbrwbrs", allSlips);
    forms.add("borrowmemo", rentalData);
    // Takes the session because whether prices are hidden is read from the settings as the print
    // is built.
    forms.add("pborrow", [](Session& session) { return lendingPrint(session.settings); });
    forms.add("britemrem", [] { return LotDetails{"借貨明細批號資料"}; });
    forms.add("chkborin", [] { return TerminalImport{"盤點機匯入", textColumn("stno", 10)}; });
}

} // namespace qnvex::stockdocs
