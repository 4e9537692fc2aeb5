/*
 * Reads a counting terminal's text file into lines of goods, quantity, lot and warehouse, and
 * offers the prompt and the button that bring them into a document form. The prompt parses the
 * chosen file and finishes with the rows; the button asks for that prompt and passes its rows to
 * bringIn(). The first bad line stops the parse with an error that names it, so no part of a
 * faulty file gets through.
 */
#include "stockdocs/terminal_import/terminal_import.h"
#include "stockdocs/refusals.h"

#include "platform/dbf/csv.h"
#include "platform/values/big5.h"
#include "schema/tables/goods.h"
#include "schema/tables/stock.h"
#include "trade/form/fills.h"
#include "trade/form/header_fields.h"
#include "trade/lines/line_defaults.h"
#include "trade/lines/line_file.h"

namespace qnvex::stockdocs {
namespace {

using namespace trade;

// The goods number goes first: a text that is one item's number and another's barcode means the
// former.
QString goodsOf(Store& store, const QString& typed) {
    if (store.any(from(goods::table).where(goods::goodno == typed)))
        return typed;
    return goodsWithBarcode(store, typed);
}

} // namespace

WorkTable parseTerminalFile(Store& store, const QString& text, const ColumnDef& warehouse) {
    WorkTable rows({common::goodno, common::tradeqty, common::lotno, warehouse});
    // Maps goods, lot and warehouse to the index of their row in `rows`.
    std::map<std::tuple<QString, QString, QString>, int> seen;
    // 0x1a is the end-of-file mark of DOS text files; left in, it would count as the content of a
    // last line.
    for (const auto& [index, cells] : readCsv(QString(text).remove(QChar(0x1a)), u",\t")) {
        // The heading is passed over only as the very first line; further down it is looked up as
        // goods.
        if (cells.join("").isEmpty() || (index == 0 && cells[0] == "貨品代號"))
            continue;
        const QString code = cells[0].isEmpty() ? QString() : goodsOf(store, cells[0]);
        if (code.isEmpty())
            throw badLine(index, QString(refusals::lineGoodsMissing).arg(cells[0]));
        const QString counted = cells.value(1);
        // A blank quantity is one piece, as from a terminal that only scans. Negative quantities
        // pass, since only the size is limited.
        const auto quantity = counted.isEmpty() ? std::optional(Decimal(1)) : Decimal::parse(counted);
        if (!quantity || quantity->abs() >= 100'000'000)
            throw badLine(index, "的數量不正確: " + counted);
        const QString lot = cells.value(2);
        // Measured in Big5 bytes, where a Chinese character takes two, not in characters.
        if (big5::width(lot) > common::lotno.width)
            throw badLine(index, "的批號太長: " + lot);
        const QString place = cells.value(3);
        if (!place.isEmpty() && !store.any(from(stock::table).where(stock::stno == place)))
            throw badLine(index, QString(refusals::lineWarehouseMissing).arg(place));

        // `rows.size()` is taken before the append, so it is the index of the row about to be
        // made. The key holds the goods number found, not the text typed: `A1,3` and then a
        // barcode of A1 with no quantity give one row of 4.
        const auto [found, isNew] = seen.try_emplace({code, lot, place}, rows.size());
        if (isNew)
            rows.append().set(common::goodno, code).set(common::lotno, lot).set(warehouse, place);
        rows[found->second].add(common::tradeqty, *quantity);
    }
    return rows;
}

std::unique_ptr<Form> TerminalImport::make(FormContext context) const {
    static constexpr auto path = textColumn("path", 250);
    const auto browse = [](Entry& at) {
        if (const auto chosen = at.form.prompter.chooseFile({.prompt = "請選擇檔案", .filter = "文字檔 (*.csv *.txt)"}))
            at.row.set(path, *chosen);
    };
    // Captures a copy of the column, so that the prompt does not depend on this object once make()
    // has returned.
    const auto read = [warehouse = warehouse](Entry& at) {
        const QString text = readTextFile(at.session.folder.filePath(at.row[path]));
        const WorkTable rows = parseTerminalFile(at.session.store, text, warehouse);
        if (rows.empty())
            throw Refusal(refusals::nothingToFill);
        at.form.finish({.rows = rows});
    };
    return Prompt{caption,
                  stack({beside({field(path, "檔案名稱").width(44).onDoubleClick(browse),
                                 button(Icon::folder, "選擇檔案 (F2)", browse)}),
                         label("每行一筆: 貨品代號或條碼,數量,批號,庫別 (數量空白為 1,批號及庫別可省略)")}),
                  read}
        .make(std::move(context));
}

// `dialog` serves both as the button's name and as the form it opens. The form is held by
// reference and must outlive the button's action.
Command terminalImportButton(DocumentForm& form, const char* dialog, std::function<void(Row&)> complete,
                             bool (*stays)(const Row& line)) {
    const auto bring = [&form, dialog, complete, stays] {
        requireEditing(form);
        const auto chosen = form.ask(dialog);
        if (!chosen)
            return;
        bringIn(form, chosen->rows, {.complete = withUnits(form, complete), .stays = stays});
    };
    return button("盤點機匯入", bring)
        .named(dialog)
        .hotKey('T')
        .icon(Icon::importData)
        .whileEditing()
        .needsForm(dialog);
}

} // namespace qnvex::stockdocs
