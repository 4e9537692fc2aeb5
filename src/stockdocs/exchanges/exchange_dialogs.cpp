// What the exchange form opens: its pickers and lists, its print, and the lot and terminal dialogs of its lines.

#include "framework/forms.h"
#include "masterdata/references.h"
#include "schema/tables/change.h"
#include "schema/tables/chitem.h"
#include "schema/tables/ctm.h"
#include "schema/views.h"
#include "stockdocs/exchanges/exchange_form.h"
#include "stockdocs/lots/lots.h"
#include "stockdocs/terminal_import/terminal_import.h"
#include "trade/kinds/kinds.h"
#include "trade/print/slip_print.h"

namespace qnvex::stockdocs {
namespace {

// ctmname is a column of the customer table, not of the slip, so whatever supplies the rows for
// these columns has to bring it along; exchangeQuery does so by its join.
std::vector<Field> exchangeColumns(const QString& numberCaption) {
    return {field(change::tradeno, numberCaption), field(change::chadate, "換貨日期"), field(change::ctmno, "客戶代號"),
            field(ctm::ctmname, "客戶名稱").width(22), field(change::closemark, "結案")};
}

DocumentQuery exchangeQuery() {
    // Only the slips of customers on file are listed.
    const auto withCustomer = [](Session&, const Criteria&, const Query& found) {
        return found.join(ctm::table, ctm::ctmno == change::ctmno).alsoSelect({ctm::ctmname});
    };
    // The matches are listed in lookchange, and the number box opens seekchange. Both are found by
    // the names registered at the end, so a name changed here must change there too.
    return {
        .caption = "換貨資料查詢處理",
        .number = key(change::tradeno, "換貨單號", {change::tradeno, "seekchange"}),
        .date = field(change::chadate, "查詢換貨日期範圍 從:"),
        .partner = key(change::ctmno, "客戶代號", refer::customer),
        .partnerTip = "按此鈕可查詢客戶資料",
        .further = {{lookedUp(ctm::ctmname, "客戶名稱", change::ctmno)}},
        .list = "lookchange",
        .widen = withCustomer,
        .order = {change::chadate, change::tradeno},
        .takesUnknown = true,
    };
}

// The customer name is looked up from the ctmno of the row, so this window adds no join that would
// drop a slip whose customer is not on file.
BrowseWindow allExchanges() {
    return {"換貨資料瀏覽",
            views::change_v,
            {field(change::tradeno, "換貨單號"), field(change::chadate, "換貨日期"), field(change::ctmno, "客戶代號"),
             lookedUp(ctm::ctmname, "客戶名稱", change::ctmno).width(22), field(change::closemark, "結案")},
            {{"換貨單號", change::tradeno}, {"換貨日期", change::chadate}, {"客戶代號", change::ctmno}}};
}

trade::SlipPrint exchangePrint() {
    return {.caption = "換貨單列印",
            .numberCaption = "換貨單號",
            .kind = trade::kinds::exchange(),
            .layout = "rpchange",
            .fillsPages = true,
            // It has no prices to keep back, and its lines are in goods order already.
            .options = std::vector<Items>{}};
}

} // namespace

// The keys are what callers use: exchangeEditor names changesfmt, lookchbrs and pchange, and the
// code of the lines uses chitemrem and chkchgin. A key that differs from its caller's text still
// compiles.
void registerExchangeDialogs(FormRegistry& forms) {
    forms.add("changesfmt", exchangeQuery);
    forms.add("lookchange", [] { return Picker{.caption = "換貨單據瀏覽", .columns = exchangeColumns("換貨單號")}; });
    // This picker names its own view, whereas lookchange is given no source here and serves the
    // query above.
    forms.add("seekchange", [] {
        return Picker{"客戶換貨單查詢視窗", views::change_sv, exchangeColumns("換貨單號 ")};
    });
    forms.add("lookchbrs", allExchanges);
    forms.add("pchange", exchangePrint);
    forms.add("chitemrem", [] { return LotDetails{"換貨明細批號資料"}; });
    forms.add("chkchgin", [] { return TerminalImport{"盤點機匯入", chitem::stno}; });
}

} // namespace qnvex::stockdocs
