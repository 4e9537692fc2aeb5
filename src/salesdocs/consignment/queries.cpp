// Finding placements.

#include "masterdata/references.h"
#include "salesdocs/consignment/consignment.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/ctm.h"
#include "schema/tables/stock.h"
#include "schema/views.h"

namespace qnvex::salesdocs {
namespace {

// Shared by both pickers and the browse window, so a column changed here changes in all three.
std::vector<Field> placementColumns() {
    return {field(cabinet::cabino, "上櫃單號"), field(cabinet::datadate, "上櫃日期"), field(cabinet::ctmno, "客戶代號"),
            lookedUp(ctm::ctmname, "客戶名稱", cabinet::ctmno).width(20), field(cabinet::stno, "出貨庫別")};
}

DocumentQuery placementQuery() {
    // The customer can be entered only while the number is blank, since a number alone already
    // names one placement.
    const auto withoutNumber = [](Entry& at) { return at.row.value(cabinet::cabino.name).isBlank(); };
    // Adds the customer criterion to the query it is given, and leaves the conditions already
    // there in place.
    const auto ofCustomer = [](Session&, const Criteria& criteria, const Query& found) {
        return found.where(criteria.equals(cabinet::ctmno));
    };
    return {
        .caption = "寄售上櫃查詢處理",
        .number = key(cabinet::cabino, "上櫃單號", {cabinet::cabino, "seekcabi"}),
        .date = field(cabinet::datadate, "查詢上櫃日期範圍 從:"),
        .further = {{key(cabinet::ctmno, "寄售客戶", refer::customer).onTyping(true).enabledIf(withoutNumber),
                     lookedUp(ctm::ctmname, "客戶名稱", cabinet::ctmno)}},
        .list = "lookcabi",
        .widen = ofCustomer,
        .order = {cabinet::datadate, cabinet::cabino},
    };
}

// The extra columns go into this function's own copy of the list, so the pickers keep the short
// one.
BrowseWindow placementBrowse() {
    std::vector<Field> columns = placementColumns();
    columns.insert(columns.end(),
                   {lookedUp(stock::stname, "庫別名稱", cabinet::stno).width(12),
                    field(cabinet::totqty, "數量合計").quantity(), field(cabinet::rem, "備註").width(24)});
    return {"寄售上櫃資料瀏覽",
            views::cabinet_v,
            columns,
            {{"上櫃單號", cabinet::cabino}, {"上櫃日期", cabinet::datadate}, {"客戶代號", cabinet::ctmno}}};
}

} // namespace

void registerPlacementQueries(FormRegistry& forms) {
    forms.add("cabifmt", placementQuery);
    // This picker names no source, because it lists what placementQuery() finds; "seekcabi" is
    // opened from the number fields and therefore names its own view.
    forms.add("lookcabi", [] { return Picker{.caption = "寄售上櫃單瀏覽", .columns = placementColumns()}; });
    forms.add("seekcabi", [] { return Picker{"寄售上櫃單瀏覽", views::cabinet_sv, placementColumns()}; });
    forms.add("lookcabibrs", placementBrowse);
}

} // namespace qnvex::salesdocs
