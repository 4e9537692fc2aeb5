// What the return form opens: its pickers, search and list, its line and lot dialogs, the terminal import and its
// print.

#include "framework/forms.h"
#include "masterdata/references.h"
#include "schema/tables/ctm.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "schema/views.h"
#include "stockdocs/lending_returns/return_form.h"
#include "stockdocs/lots/lots.h"
#include "stockdocs/terminal_import/terminal_import.h"
#include "trade/kinds/kinds.h"
#include "trade/print/slip_print.h"

namespace qnvex::stockdocs {
namespace {

std::vector<Field> returnColumns(std::vector<Field> further = {}) {
    std::vector<Field> columns{field(retbor::tradeno, "還貨單號"), field(retbor::pretdate, "還貨日期"),
                               field(retbor::ctmno, "客戶代號"), field(ctm::ctmname, "客戶名稱").width(24)};
    std::ranges::move(further, std::back_inserter(columns));
    return columns;
}

DocumentQuery returnQuery() {
    return {
        .caption = "客戶還貨查詢處理",
        .number = key(retbor::tradeno, "還貨單號", {retbor::tradeno, "seekretbor"}),
        .date = field(retbor::pretdate, "查詢還貨日期範圍 從:"),
        .partner = key(retbor::ctmno, "客戶代號", refer::customer),
        .partnerTip = "按此鈕可查詢客戶資料",
        .further = {{lookedUp(ctm::ctmname, "客戶名稱", retbor::ctmno)}},
        .list = "lookretbor",
        // Only the slips whose customer is on file, with its name.
        .widen =
            [](Session&, const Criteria&, const Query& found) {
                return found.join(ctm::table, ctm::ctmno == retbor::ctmno).alsoSelect({ctm::ctmname});
            },
        .order = {retbor::pretdate, retbor::tradeno},
    };
}

BrowseWindow allReturns() {
    return {"還貨資料瀏覽",
            views::retbor_v,
            {field(retbor::tradeno, "還貨單號"), field(retbor::pretdate, "還貨日期"), field(retbor::ctmno, "客戶代號"),
             lookedUp(ctm::ctmname, "客戶名稱", retbor::ctmno).width(24), field(retbor::otradeno, "借貨單號"),
             field(retbor::stno, "入庫代號"), field(retbor::caseno, "專案代號"), field(retbor::tkindno, "單據類別"),
             field(retbor::rem, "備註").width(30)},
            {{"還貨單號", retbor::tradeno},
             {"還貨日期", retbor::pretdate},
             {"客戶代號", retbor::ctmno},
             {"借貨單號", retbor::otradeno}}};
}

trade::SlipPrint returnPrint() {
    return {.caption = "還貨單列印",
            .numberCaption = "還貨單號",
            .kind = trade::kinds::lendingReturn(),
            .layout = "rpretbor",
            .fillsPages = true};
}

} // namespace

void registerLendingReturnDialogs(FormRegistry& forms) {
    forms.add("seekretbor", [] { return Picker{"還貨資料查詢視窗", views::retbor_sv, returnColumns()}; });
    forms.add("retborsfmt", returnQuery);
    forms.add("lookretbor", [] { return Picker{.caption = "客戶還貨資料查詢", .columns = returnColumns()}; });
    forms.add("lookretbbrs", allReturns);
    forms.add("pretbor", returnPrint);
    forms.add("retitemrem", [] { return LotDetails{"還貨明細批號資料"}; });
    forms.add("retlotadd", [] { return LotBatch{"批號庫存整批代入"}; });
    // The file's warehouse has no column in a return's lines, which go to the slip's warehouse.
    forms.add("chkrebin", [] { return TerminalImport{"盤點機匯入", retbor::stno}; });
}

} // namespace qnvex::stockdocs
