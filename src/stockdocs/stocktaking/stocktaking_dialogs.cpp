// What the stocktaking form opens: its search, picker and list, and the prints of the count.

#include "framework/forms.h"
#include "masterdata/references.h"
#include "schema/tables/goods.h"
#include "schema/tables/sgitem.h"
#include "schema/tables/sgoods.h"
#include "schema/tables/stock.h"
#include "schema/views.h"
#include "stockdocs/lots/lots.h"
#include "stockdocs/refusals.h"
#include "stockdocs/stocktaking/stocktaking.h"
#include "stockdocs/terminal_import/terminal_import.h"
#include "trade/lines/line_defaults.h"
#include "trade/print/slip_print.h"

namespace qnvex::stockdocs {
namespace {

using namespace sgoods;

constexpr auto sheetFormat = integerColumn("format");
constexpr auto sheetOrder = integerColumn("order");
constexpr auto brand = textColumn("model", 40);
// The values are the positions of the choices in countSheet(), counted from 1, so a choice added
// there needs its value here at the same place.
enum SheetFormat { beforeCounting = 1, counted };
// The two brand orders must stay last: sheetLayout() takes everything from `byBrandAndWarehouse`
// up as an order by brand.
enum SheetOrder { byLine = 1, byWarehouse, byGoods, byBrandAndWarehouse, byBrandAndGoods };

Field numberBox() {
    return key(tradeno, "盤點單號", {tradeno, "seekchkst"});
}

Prompt stocktakingQuery() {
    return {"貨品盤點查詢", numberBox()};
}

Picker stocktakingPicker() {
    return {"貨品盤點查詢視窗",
            views::sgoods_sv,
            {field(tradeno, "盤點單號"), field(tradedate, "盤點日期"), field(stno, "庫 別")}};
}

BrowseWindow allStocktakings() {
    // The left join keeps a slip whose warehouse is blank or not on file; an inner join would hide
    // it from the list.
    const auto withWarehouse = [](Session&, const ViewArguments& user) {
        return from(views::sgoods_v, user).leftJoin(stock::table, stock::stno == stno).alsoSelect({stock::stname});
    };
    return {"貨品盤點資料瀏覽",
            withWarehouse,
            {field(tradeno, "盤點單號"), field(tradedate, "盤點日期"), field(stno, "庫別代號"),
             field(stock::stname, "庫別名稱").width(20)}};
}

// Two answers pick one of four layouts: format 1 with order 4 gives `rpchkstm`, format 2 with
// order 1 gives `rpchkst1`.
QString sheetLayout(const Criteria& criteria) {
    const bool byBrand = criteria[sheetOrder] >= byBrandAndWarehouse;
    if (criteria[sheetFormat] == beforeCounting)
        return byBrand ? "rpchkstm" : "rpchkst";
    return byBrand ? "rpchkst1m" : "rpchkst1";
}

/// Only the lines of the chosen warehouse, in the chosen order; a blank warehouse is the lines without one.
void arrangeSheet(Session& session, const Criteria& criteria, Report& report) {
    const QString warehouse = criteria[stno];
    report.rows.removeIf([&](const Row& line) { return line[sgitem::stno] != warehouse; });
    // Tested after the filter, so a slip that has lines, but none in the chosen warehouse, is
    // refused with a message and not printed as an empty sheet.
    if (report.rows.empty())
        throw Refusal(refusals::noData, BoxKind::information);
    // The lines carry no brand of their own. It is looked up from the goods record of each line
    // and must be filled before the sort, as two of the orders begin with it.
    report.rows = report.rows.widened({brand});
    for (Row& line : report.rows)
        line.set(brand, trade::storedGoods(session.store, line[sgitem::goodno])[goods::model]);
    switch (criteria[sheetOrder]) {
    case byWarehouse:
        report.rows.sort({sgitem::stno, sgitem::goodno});
        break;
    case byGoods:
        report.rows.sort({sgitem::goodno, sgitem::stno});
        break;
    case byBrandAndWarehouse:
        report.rows.sort({brand, sgitem::stno, sgitem::goodno});
        break;
    case byBrandAndGoods:
        report.rows.sort({brand, sgitem::goodno, sgitem::stno});
        break;
    // `byLine` comes here, as would a value outside the list: the lines keep the order of their
    // numbers on the slip.
    default:
        report.rows.sort({sgitem::line_no});
    }
}

trade::SlipPrint countSheet() {
    // `layout` names what sheetLayout() returns for the format first offered, `counted`, in an
    // order without brand. The warehouse box can be filled by the caller: StocktakingForm::print()
    // hands over the slip's warehouse under the name `stno`.
    return {.caption = "貨品盤點列印",
            .numberCaption = "盤點單號",
            .kind = stocktaking(),
            .layout = "rpchkst1",
            .takesCustomLayout = false,
            .options =
                std::vector<Items>{
                    {options(sheetFormat, "報表格式", {"預盤表", "實盤表"}).initially(counted)},
                    {beside({key(stno, "庫       別", refer::warehouse), lookedUp(stock::stname, "", stno).width(12)})},
                    {options(sheetOrder, "排序方式",
                             {"依建立順序", "庫別+貨號", "貨號+庫別", "廠牌+庫別+貨號", "廠牌+貨號+庫別"})},
                },
            .passed = {stno},
            .layoutBy = sheetLayout,
            .arrangeLines = arrangeSheet};
}

/// The count by size and colour: a row for each goods group and colour, with the count of each size.
trade::SlipPrint countBySize() {
    // On a stocktaking line `tradeqty` is the difference, not the count. With 10 on the books and
    // 8 counted it holds -2, and the report row is given 8 in its place.
    const auto counts = [](Session&, const Row&, Report& report) {
        for (Row& line : report.rows)
            line.set(sgitem::tradeqty, line[sgitem::factqty]);
    };
    return {.caption = "貨品盤點列印",
            .numberCaption = "盤點單號",
            .kind = stocktaking(),
            .layout = "rpchkcolor",
            .complete = counts,
            .bySize = true,
            .takesCustomLayout = false};
}

} // namespace

// These names are the links between the forms: editorOf() names the search, the list and both
// prints, numberBox() and the form's header name the picker, and the form's buttons open the last
// two. A name changed here must change there too. The import is told to put its warehouses into
// `sgitem::stno`, where the form's bringFrom() looks for them.
void registerStocktakingDialogs(FormRegistry& forms) {
    forms.add("chkstsfmt", stocktakingQuery);
    forms.add("seekchkst", stocktakingPicker);
    forms.add("lookchsbrs", allStocktakings);
    forms.add("pchkstock", countSheet);
    forms.add("pchkcolor", countBySize);
    forms.add("sglotadd", [] { return LotBatch{"批號整批代入"}; });
    forms.add("chkstockin", [] { return TerminalImport{"盤點機匯入", sgitem::stno}; });
}

} // namespace qnvex::stockdocs
