/*
 * Declares the small dialogs that work on one line of a document, and the pickers for lots and
 * goods. Pickers are opened by name, so pickLot works only once registerLineDialogs has added
 * `seeklot`. The line details fit themselves to the columns that the caller's line has.
 */
#include "trade/dialogs/dialogs.h"

#include "schema/tables/bgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/sitem.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::trade {
namespace {

/// The lots of the key's goods that have stock, oldest expiry first; in the record's warehouse, if it names one.
Picker lotPicker() {
    // The key is the goods number and the warehouse comes from the master row. With no master, or
    // a blank `stno` in it, the second condition is empty and the lots of all warehouses are
    // listed.
    const auto lots = [](Session&, const ViewArguments& wanted) {
        const QString warehouse = wanted.master ? (*wanted.master)[bgoods::stno] : QString();
        return from(bgoods::table)
            .where(bgoods::goodno == wanted.key && bgoods::quantity > 0)
            .where(warehouse.isEmpty() ? Condition() : bgoods::stno == warehouse)
            .orderBy({bgoods::limitdate, bgoods::lotno});
    };
    return {"批號庫存選擇",
            lots,
            {field(bgoods::lotno, "批號").width(20), field(bgoods::stno, "庫別"),
             field(bgoods::quantity, "庫存數量").quantity(), field(bgoods::makedate, "製造日期"),
             field(bgoods::limitdate, "有效日期"), field(bgoods::lastin, "最近入庫")}};
}

Picker matchingGoods() {
    return {.caption = "貨品資料瀏覽",
            .columns = {field(goods::goodno, "貨品代號"), field(goods::goodname, "貨品名稱"),
                        field(goods::spec, "規格"), field(goods::unit, "單位"),
                        field(goods::quantity, "目前庫存").quantity()}};
}

/// The column of that name in a table, or where there is none the given one.
ColumnDef columnIn(const Shape& shape, const ColumnDef& like) {
    // find() answers below 0 for a name that the table lacks. The given definition then serves, so
    // that a field can still be built, even one that stays hidden.
    const int index = shape.find(like.name);
    return index < 0 ? like : shape.columns()[index];
}

} // namespace

Prompt taxRateDialog() {
    return {"請輸入稅率", beside({field(numberColumn("rate", 8, 2), "稅率").decimals(2).initially(5), label("％")})};
}

Prompt discountDialog(const QString& caption, const QString& priceCaption) {
    // Serves both the 試算 button and the prompt itself. The price box is read-only, so its price is
    // worked out here and not typed.
    const auto calculate = [](Entry& at) {
        at.row.set(opitem::saleprice, discountedPrice(at.row, at.form.decimals.price));
    };
    return {caption,
            rows({{field(opitem::saleprice2, "售        價").price()},
                  {beside({field(opitem::discrate, "折        數"), label("％")})},
                  {beside({field(opitem::saleprice, priceCaption).price().readOnly(),
                           button("試算", calculate).hotKey('T').icon(Icon::calculator)})}}),
            calculate};
}

SubWindow dueDateDialog(const QString& caption, const QString& dateCaption) {
    return {caption, field(opitem::shipdate, dateCaption)};
}

void pickLot(Entry& at) {
    // The warehouse travels as `stno` of a lot row made for the purpose, the column by which
    // lotPicker narrows its list.
    Row place = Row(bgoods::table).set(bgoods::stno, at.form.arguments.key);
    const auto chosen = at.form.ask("seeklot", {.key = at.row[opitem::goodno], .record = &place});
    // The list may be looked at while browsing, but the line changes only in editing and when a
    // lot was chosen. A line that has a lot number but no date columns takes just the number.
    if (at.form.isEditing() && chosen && !chosen->rows.empty())
        for (const Name& column : {bgoods::lotno.name, bgoods::makedate.name, bgoods::limitdate.name})
            if (at.row.has(column))
                at.row.setValue(column, chosen->rows[0].value(column));
}

std::unique_ptr<Form> LineDetails::make(FormContext context) const {
    const ShapePtr line = context.arguments.record ? context.arguments.record->shape() : Shape::of(opitem::table);
    // Takes the column's definition from the line's own table and hides the field where the table
    // has none, so one layout serves lines of different tables.
    const auto detail = [&](const ColumnDef& like, const QString& name, bool applies = true) {
        return field(columnIn(*line, like), name).shownIf(applies && line->find(like.name) >= 0);
    };
    // A table with `ctmno` counts as one of sales; elsewhere `okind` stays hidden even if the
    // column exists.
    const bool isSold = line->find(opitem::ctmno.name) >= 0;
    return SubWindow{caption,
                     rows({
                         {detail(opitem::rem, "備　　註").phrases()},
                         {detail(opitem::gnote1, "說　　明").phrases()},
                         {detail(sitem::packing, "包裝方式").phrases()},
                         {detail(sitem::desc2, "明細說明").width(40).lines(4).phrases()},
                         {detail(opitem::okind, "銷售類別", isSold).phrases()},
                         {check(opitem::cobmk, "組合品").shownIf(line->find(opitem::cobmk.name) >= 0)},
                         {detail(opitem::lotno, "批　　號").tip("按滑鼠二下可瀏覽批號庫存").onDoubleClick(pickLot)},
                         {detail(bgoods::makedate, "製造日期")},
                         {detail(bgoods::limitdate, "有效日期")},
                     })}
        .make(std::move(context));
}

// These names are what other forms pass to ask(), so a renamed one must be changed at its callers
// too.
void registerLineDialogs(FormRegistry& forms) {
    forms.add("seeklot", lotPicker);
    forms.add("lookgood2", matchingGoods);
    registerSizeColourMatrix(forms);
}

} // namespace qnvex::trade
