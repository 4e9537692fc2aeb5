/*
 * Builds the window that shows one line's lot together with what the stock file holds for it. The
 * window adapts to the line it is opened on: the record's shape decides which fields are bound to
 * the line, which are computed from the lot, and which stay hidden. Computed cells find their lot
 * through the line's current goods and lot number and the warehouse given as the form's key.
 */
#include "schema/tables/bgoods.h"
#include "schema/tables/goods.h"
#include "stockdocs/lots/lots.h"
#include "trade/dialogs/dialogs.h"

namespace qnvex::stockdocs {
namespace {

using namespace trade;

/// The lot row of the line's lot and goods in the warehouse, or a blank one.
Row lotOf(Entry& at) {
    // Each computed cell runs this query for itself from the row as it stands. With no match the
    // row is blank, so the cells show blanks and need no check of their own.
    const QString warehouse = at.form.arguments.key;
    return at.session.store.firstOrBlank(from(bgoods::table)
                                             .where(bgoods::lotno == at.row[common::lotno] &&
                                                    bgoods::goodno == at.row[common::goodno] &&
                                                    bgoods::stno == warehouse));
}

} // namespace

std::unique_ptr<Form> LotDetails::make(FormContext context) const {
    // Without a record the lot table's own shape stands in, so the window can still be built.
    const ShapePtr line = context.arguments.record ? context.arguments.record->shape() : Shape::of(bgoods::table);
    const auto has = [&](const ColumnDef& like) { return line->find(like.name) >= 0; };
    // The column is taken from the line's own table by name. It must exist there, so callers test
    // with `has` first, except for goods and lot number, which any record given to this window has
    // to carry.
    const auto own = [&](const ColumnDef& like) { return line->columns()[line->indexOf(like.name)]; };
    // The hidden case still needs a column to build the field from, hence the fallback to the
    // pattern; `own` is not evaluated when the line lacks the column.
    const auto detail = [&](const ColumnDef& like, const QString& caption) {
        return field(has(like) ? own(like) : like, caption).shownIf(has(like));
    };
    // The line's own dates where it has them, as a receipt's; otherwise those that the lot holds.
    const auto ofLot = [&](const ColumnDef& column, const QString& caption) {
        // The column is captured by value because the cell is computed after this function has
        // returned.
        return has(column) ? field(own(column), caption)
                           : computed(column, caption, [column](Entry& at) { return lotOf(at).value(column.name); });
    };
    // The rights are read here, before the context is moved into the window at the end.
    const bool seesCosts = context.session.seesCosts() && context.rights.allows(Right::prices);
    const ColumnDef code = own(common::goodno);
    return SubWindow{
        caption,
        rows({
            {field(code, "貨品代號").readOnly(), lookedUp(goods::goodname, "貨品名稱", code).width(30)},
            {field(own(common::lotno), "批　　號").width(30).tip("按滑鼠二下可瀏覽批號庫存").onDoubleClick(pickLot)},
            {computed(bgoods::quantity, "批號庫存", [](Entry& at) { return lotOf(at).value(bgoods::quantity.name); })
                 .quantity(),
             computed(bgoods::inprice, "批號成本", [](Entry& at) { return lotOf(at).value(bgoods::inprice.name); })
                 .price()
                 .shownIf(seesCosts)},
            {ofLot(bgoods::makedate, "製造日期"), ofLot(bgoods::limitdate, "有效日期")},
            {computed(bgoods::lastin, "最近入庫", [](Entry& at) { return lotOf(at).value(bgoods::lastin.name); })},
            {detail(textColumn("desc2", 20), "說　　明").phrases()},
            {detail(textColumn("rem", 50), "備　　註").phrases()},
        })}
        .make(std::move(context));
}

} // namespace qnvex::stockdocs
