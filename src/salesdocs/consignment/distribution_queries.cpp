// Finding distributions, and the printed distribution, which goes with whoever moves the goods between the counters.

#include "salesdocs/consignment/distribution.h"
#include "schema/tables/stock.h"
#include "schema/tables/zb_dsorder.h"
#include "schema/views.h"
#include "trade/kinds/kinds.h"
#include "trade/print/slip_print.h"

namespace qnvex::salesdocs {
namespace {

// Shared by the two pickers and the browse window, which show the same four columns in the same
// order.
std::vector<Field> distributionColumns() {
    return {field(zb_dsorder::tradeno, "配貨單號"), field(zb_dsorder::datadate, "配貨日期"),
            field(zb_dsorder::ocstno, "調撥庫別"),
            lookedUp(stock::stname, "庫別名稱", zb_dsorder::ocstno, stock::stno).width(12)};
}

// A distribution is sought by its number or by a range of dates; there are no further boxes and no
// `widen`. The order by date and then number keeps those of one day in number order.
DocumentQuery distributionQuery() {
    return {
        .caption = "寄售配貨查詢處理",
        .number = key(zb_dsorder::tradeno, "配貨單號", {zb_dsorder::tradeno, "seekdsorder"}),
        .date = field(zb_dsorder::datadate, "查詢配貨日期範圍 從:"),
        .list = "lookdsorder",
        .order = {zb_dsorder::datadate, zb_dsorder::tradeno},
    };
}

BrowseWindow distributionBrowse() {
    return {"寄售配貨資料瀏覽",
            views::dsorder_v,
            distributionColumns(),
            {{"配貨單號", zb_dsorder::tradeno}, {"配貨日期", zb_dsorder::datadate}}};
}

// Uses the same document kind as the form. No `complete` is given, so this slip adds no variables
// of its own to the report.
trade::SlipPrint distributionPrint() {
    return {
        .caption = "寄售配貨單列印",
        .numberCaption = "配貨單號",
        .kind = trade::kinds::counterDistribution(),
        .layout = "rpdsorder",
        .fillsPages = true,
        // Nothing is sold or bought: the lines carry no price.
        .hidesPrices = true,
    };
}

} // namespace

void registerCounterDistributionQueries(FormRegistry& forms) {
    forms.add("dsorderfmt", distributionQuery);
    // Named as the query's `list`, and like that of the counter sales it has no view of its own.
    forms.add("lookdsorder", [] { return Picker{.caption = "寄售配貨單瀏覽", .columns = distributionColumns()}; });
    // Opened from two places by this name: the number box of the query above and the number field
    // of the distribution form.
    forms.add("seekdsorder", [] { return Picker{"寄售配貨單瀏覽", views::dsorder_sv, distributionColumns()}; });
    forms.add("lookdsorderbrs", distributionBrowse);
}

void registerCounterDistributionPrint(FormRegistry& forms) {
    // `distributionEditor` names this code as the form's print, so the two must change together.
    forms.add("pdsorder", distributionPrint);
}

} // namespace qnvex::salesdocs
