// Finding distributions.

#include "salesdocs/distribution/distribution.h"
#include "schema/tables/dorder.h"
#include "schema/tables/sales.h"
#include "schema/views.h"

namespace qnvex::salesdocs {
namespace {

// Lists distributions for a query, two pickers and a browse window, which share one set of
// columns, so a column added here shows in the pickers and the browse window alike. They reach
// each other and the distribution form by registered name: the query names its list, and the form
// names the query, the browse window and the number picker. A name changed at registration must
// change there too.
std::vector<Field> distributionColumns() {
    return {field(dorder::dono, "配貨單號"),
            field(dorder::datadate, "配貨日期"),
            field(dorder::ookind, "配貨類別"),
            field(dorder::salesno, "業務代號"),
            lookedUp(sales::salesname, "業務名稱", dorder::salesno).width(10),
            field(dorder::caseno, "專案代號")};
}

DocumentQuery distributionQuery() {
    return {
        .caption = "配貨資料查詢處理",
        .number = key(dorder::dono, "配貨單號", {dorder::dono, "seekdorder"}),
        .date = field(dorder::datadate, "查詢配貨日期範圍 從:"),
        .list = "lookdorder",
        .order = {dorder::datadate, dorder::dono},
    };
}

BrowseWindow distributionBrowse() {
    return {"配貨資料瀏覽",
            views::dorder_v,
            distributionColumns(),
            {{"配貨單號", dorder::dono}, {"配貨日期", dorder::datadate}}};
}

} // namespace

void registerDistributionQueries(FormRegistry& forms) {
    forms.add("dorderfmt", distributionQuery);
    forms.add("lookdorder", [] { return Picker{.caption = "配貨單瀏覽", .columns = distributionColumns()}; });
    forms.add("seekdorder", [] { return Picker{"配貨單瀏覽", views::dorder_sv, distributionColumns()}; });
    forms.add("lookdorderbrs", distributionBrowse);
}

} // namespace qnvex::salesdocs
