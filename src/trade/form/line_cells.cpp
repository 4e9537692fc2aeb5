/*
 * Builds the grid cells of a document's goods lines, along with the goods and lot checks behind
 * them. Handlers capture the form by reference, so the form must outlive the grid. A typed goods
 * code goes through checkedGoods, which returns the code to store or throws a Refusal. Lots are
 * picked through chooseLot and tested by checkLotOnFile. Leaving a quantity, deleting a line and
 * adding a line with goods each renew the subtotal, and lineGridOf joins the columns into the
 * grid.
 */
#include "trade/form/line_cells.h"

#include "core/lookup/lookup.h"
#include "core/settings/modules.h"
#include "core/settings/numbering_sales.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/sup.h"
#include "trade/amounts/totals.h"
#include "trade/lines/line_defaults.h"
#include "trade/refusals.h"

namespace qnvex::trade {
namespace {

/// The width that the site has set, or else our own.
int columnWidth(const Settings& settings, const Setting<int>& custom, int usual) {
    // A width of zero or less counts as unset: with the switch on, a setting of 18 gives 18, while
    // 0 falls back to the usual width, such as 14.
    return settings[setting::customGoodsColumnWidths] && settings[custom] > 0 ? settings[custom] : usual;
}

/// Codes that only begin with the text, for a site whose script switches this on.
QString matchLoosely(DocumentForm& form, const QString& typed) {
    const WorkTable found =
        form.store.fetch(from(goods::table)
                             .select({goods::goodno, goods::goodname, goods::spec, goods::unit, goods::quantity})
                             .where(startsWith(goods::goodno, typed))
                             .orderBy({goods::goodno}));
    // A single match is taken without asking. No match still opens the dialog, on an empty list,
    // and closing it without a choice refuses the entry.
    if (found.size() == 1)
        return found[0][goods::goodno];
    const auto chosen = form.ask("lookgood2", {.rows = found});
    if (!chosen)
        throw Refusal();
    return chosen->key;
}

/// The goods code that the typed text stands for.
QString checkedGoods(DocumentForm& form, const QString& typed) {
    const bool byBarcode = form.settings[setting::matchBarcodes];
    // The barcode is tried before the code, so text that is both one goods' barcode and another's
    // code yields the goods with the barcode.
    if (const QString code = byBarcode ? goodsWithBarcode(form.store, typed) : QString(); !code.isEmpty())
        return code;
    if (form.store.any(from(goods::table).where(goods::goodno == typed)))
        return typed;
    if (!byBarcode && form.switches["pfuzzyseek"].toBool())
        return matchLoosely(form, typed);
    if (!byBarcode && !form.settings[setting::addGoodsFromLine])
        throw Refusal(refusals::goodsNotOnFile);
    // Past this point barcode matching is off, adding from a line is on and the numbering setting
    // is not 0; only then can a new goods row be offered.
    if (byBarcode || form.settings[setting::goodsNumbering] == 0)
        throw Refusal(refusals::goodsNotOnFileScanned);
    // A clerk who may not add goods is told, as where adding from a line is off.
    if (!form.forms.rightsOf("newgoods").allows(Right::open))
        throw Refusal(refusals::goodsNotOnFile);
    if (!form.prompter.confirm("資料不在檔內,是否新增?"))
        throw Refusal();
    const auto created = form.ask("newgoods", {.key = typed});
    // When the dialog closes without new goods the result is empty, and goodsCell writes that over
    // the typed text, which blanks the line's code.
    return created ? created->key : QString();
}

} // namespace

Field plainGoodsCell(DocumentForm& form, const QString& caption) {
    return key(form.ownLine(opitem::goodno), caption, {goods::goodno, "seekgood", "getgoods"})
        .width(columnWidth(form.settings, setting::goodsCodeColumnWidth, 14));
}

Field goodsCell(DocumentForm& form, const QString& caption) {
    // Building the cell resets the switch, so a script that wants matching by the start of a code
    // has to set it afterwards.
    form.switches["pfuzzyseek"] = false;
    return plainGoodsCell(form, caption).acceptsUnknown().onLeave([&form](Entry& at) {
        if (const QString typed = at.row[opitem::goodno]; !typed.isEmpty())
            at.row.set(opitem::goodno, checkedGoods(form, typed));
    });
}

Field goodsNameCell(DocumentForm& form, const QString& caption, const char* detailDialog) {
    const auto text = [](Entry& at) {
        return goodsText(at.session, at.row[opitem::goodno]) + "  " + at.row[opitem::rem];
    };
    const auto details = [&form, detailDialog](Entry& at) { form.ask(detailDialog, {.record = &at.row}); };
    return computed(goods::goodname, caption, text)
        .width(columnWidth(form.settings, setting::goodsNameColumnWidth, 22))
        .wide()
        .tip("按右鍵輸入備註欄位")
        .onRightClick(details);
}

Field unitCell() {
    return lookedUp(goods::unit, "單位", opitem::goodno);
}

Field unitOrSupplierCell(DocumentForm& form) {
    const auto text = [&form](Entry& at) -> Value {
        // The goods row and the switch are read each time the text is computed, so a switch set
        // after the cell was built still takes effect.
        const Row item = storedGoods(form.store, at.row[opitem::goodno]);
        if (form.switches["pshowgsupname"].toBool())
            return getfldname(form.store, sup::supname, sup::supno, item[goods::supno]);
        return item[goods::unit];
    };
    return computed(goods::unit, "單位", text).named("unit");
}

Field quantityCell(DocumentForm& form, const ColumnDef& like, const QString& caption, const char* calculator) {
    return field(form.ownLine(like), caption)
        .quantity()
        .tip("按右鍵可計算數量")
        .onRightClick([&form, calculator](Entry& at) {
            // A cancelled calculator leaves the line untouched. Otherwise its first row is copied
            // into the line, and the subtotal follows when the cell is left.
            if (const auto terms = form.ask(calculator, {.record = &at.row}))
                at.row.copyFrom(terms->rows[0]);
        })
        .onLeave([&form] { form.subtotal(); });
}

Field amountCell(DocumentForm& form, const QString& caption) {
    const auto amount = [&form](Entry& at) { return lineAmount(at.row, form.amountDecimals()); };
    return computed(numberColumn("lineamount"), caption, amount).amount().shownIf(form.seesPrices());
}

bool chooseLot(DocumentForm& form, Row& line, const QString& warehouse) {
    if (!form.isEditing() || !hasGoods(line))
        return false;
    Row place = Row(bgoods::table).set(bgoods::stno, warehouse);
    const auto chosen = form.ask("seeklot", {.key = line[common::goodno], .record = &place});
    // Editing is tested again because the form may have left that mode while the dialog was open;
    // the line must not change then.
    if (!chosen || chosen->rows.empty() || !form.isEditing())
        return false;
    // Lines of some documents lack the date columns, so each value is copied only where the line
    // has a column of that name.
    for (const Name& column : {bgoods::lotno.name, bgoods::makedate.name, bgoods::limitdate.name})
        if (line.has(column))
            line.setValue(column, chosen->rows[0].value(column));
    return true;
}

bool chooseLot(DocumentForm& form, Row& line, const LineLot& lot) {
    if (!chooseLot(form, line, lot.warehouse(line)))
        return false;
    if (lot.taken)
        lot.taken(line);
    return true;
}

bool chooseLotOfCurrentLine(DocumentForm& form, const LineLot& lot) {
    Row& line = form.lineGrid().line();
    if (!hasGoods(line))
        return false;
    // The outcome is dropped on purpose: a cancelled choice still returns true, so the caller does
    // not go on to bring in lots as further lines.
    chooseLot(form, line, lot);
    return true;
}

void checkLotOnFile(Store& store, const QString& goods, const QString& lot, const QString& warehouse) {
    // Only the stock row's existence counts, not its quantity, so a lot that has run down to 0
    // still passes.
    if (lot.isEmpty() ||
        store.any(
            from(bgoods::table).where(bgoods::lotno == lot && bgoods::goodno == goods && bgoods::stno == warehouse)))
        return;
    throw Refusal(QString("此貨品批號庫存不在檔內,貨品代號:%1 庫別:%2 批號:%3")
                      .arg(goods.trimmed(), warehouse.trimmed(), lot.trimmed()));
}

Field lotCell(DocumentForm& form, LineLot lot) {
    // The tests run from cheap to costly: a line that names a lot is never skipped, one without
    // goods always is, and only then is the stock counted. Lots holding 5 and 0 count as one, so
    // the cell is skipped; 5 and 2 count as two, so Enter stops.
    const auto nothingToChoose = [&form, lot](Entry& at) {
        if (!at.row.value(lot.lotno.name).toText().isEmpty())
            return false;
        if (!hasGoods(at.row))
            return true;
        return form.store.count(from(bgoods::table)
                                    .where(bgoods::goodno == at.row[common::goodno] &&
                                           bgoods::stno == lot.warehouse(at.row) && bgoods::quantity > 0)) <= 1;
    };
    Field cell = field(lot.lotno, "批號")
                     .width(12)
                     .tip("按滑鼠二下可瀏覽批號庫存")
                     .shownIf(form.settings[setting::lotsModule])
                     .skippedWhere(nothingToChoose)
                     .onDoubleClick([&form, lot](Entry& at) { chooseLot(form, at.row, lot); });
    if (!lot.onFile)
        return cell;
    // The handlers hold their own copies of the lot description, since the parameter is gone by
    // the time they run.
    return std::move(cell).onLeave([&form, lot](Entry& at) {
        checkLotOnFile(form.store, at.row[common::goodno], at.row.value(lot.lotno.name).toText(),
                       lot.warehouse(at.row));
    });
}

Field lotCell(DocumentForm& form, const ColumnDef& lotno, std::function<QString(const Row& line)> warehouse) {
    return lotCell(form, {.lotno = lotno, .warehouse = std::move(warehouse)});
}

Item lineGridOf(DocumentForm& form, GridSpec spec) {
    spec.required = opitem::goodno;
    spec.shownLines = 9;
    spec.afterDelete = [&form] { form.subtotal(); };
    // A copied line arrives with its amount, but has shipped, returned or paid nothing yet.
    spec.onNewLine = [&form, own = spec.onNewLine](Entry& at) {
        // Owned columns are blanked before the document's own handler runs, so that handler may
        // fill them again, and the subtotal comes last to include what it set.
        for (const ColumnDef& column : form.kind.lines.foreign.owned)
            if (at.row.has(column.name))
                at.row.set(column, column.blank());
        own(at);
        if (hasGoods(at.row))
            form.subtotal();
    };
    // The test joins those a column already has, and reads the scanning state whenever it is run.
    for (Field& column : spec.columns)
        column.enabledTests.emplace_back([&form] { return !form.scanning; });
    return grid(form.items, std::move(spec));
}

} // namespace qnvex::trade
