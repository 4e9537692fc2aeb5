// Finding counter sales.

#include "masterdata/references.h"
#include "salesdocs/consignment/consignment.h"
#include "schema/tables/ctm.h"
#include "schema/tables/upoi.h"
#include "schema/views.h"

namespace qnvex::salesdocs {
namespace {

// The columns that both pickers and the browse window show, so a change here reaches all three.
// The customer's name is not read from the slip: it is looked up from `ctm` by the slip's `ctmno`.
std::vector<Field> counterSaleColumns() {
    return {field(upoi::upno, "寄售銷貨單號"), field(upoi::tradedate, "銷貨日期"), field(upoi::ctmno, "客戶代號"),
            lookedUp(ctm::ctmname, "客戶名稱", upoi::ctmno).width(20), field(upoi::tradeno, "銷貨單號")};
}

DocumentQuery counterSaleQuery() {
    // The customer box stays open only while the number box is blank; once a number is entered,
    // the customer can no longer be typed.
    const auto withoutNumber = [](Entry& at) { return at.row.value(upoi::upno.name).isBlank(); };
    // Runs as the query's `widen`: it takes the query built so far and adds the customer
    // condition, keeping the conditions already there.
    const auto ofCustomer = [](Session&, const Criteria& criteria, const Query& found) {
        return found.where(criteria.equals(upoi::ctmno));
    };
    return {
        .caption = "寄售銷貨查詢處理",
        .number = key(upoi::upno, "寄售銷貨單號", {upoi::upno, "seekupoi"}),
        .date = field(upoi::tradedate, "查詢銷貨日期範圍 從:"),
        .further = {{key(upoi::ctmno, "寄售客戶", refer::customer).onTyping(true).enabledIf(withoutNumber),
                     lookedUp(ctm::ctmname, "客戶名稱", upoi::ctmno)}},
        .list = "lookupoi",
        .widen = ofCustomer,
        .order = {upoi::tradedate, upoi::upno},
    };
}

BrowseWindow counterSaleBrowse() {
    std::vector<Field> columns = counterSaleColumns();
    // The amounts are appended to a local copy, so the pickers go on without them.
    columns.insert(columns.end(), {field(upoi::amount, "金額小計").amount(), field(upoi::tax, "加值稅").amount(),
                                   field(upoi::tamount, "銷貨總計").amount(), field(upoi::rem, "備註").width(24)});
    return {"寄售銷貨資料瀏覽",
            views::upoi_v,
            columns,
            {{"寄售銷貨單號", upoi::upno}, {"銷貨日期", upoi::tradedate}, {"客戶代號", upoi::ctmno}}};
}

} // namespace

void registerCounterSaleQueries(FormRegistry& forms) {
    forms.add("upoifmt", counterSaleQuery);
    // `counterSaleQuery` names this picker as its `list`. It gives no view of its own, whereas
    // `seekupoi` below reads `upoi_sv`.
    forms.add("lookupoi", [] { return Picker{.caption = "寄售銷貨單瀏覽", .columns = counterSaleColumns()}; });
    forms.add("seekupoi", [] { return Picker{"寄售銷貨單瀏覽", views::upoi_sv, counterSaleColumns()}; });
    forms.add("lookupoibrs", counterSaleBrowse);
}

} // namespace qnvex::salesdocs
