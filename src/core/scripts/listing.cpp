/*
 * Lets listing.js build a spreadsheet through a few `_sheet` functions. They share one workbook:
 * begin empties it, cell, merge and width fill it, and end saves it to a temporary file and
 * returns the path. Scripts count rows and columns from 1, the workbook from 0, and the conversion
 * refuses positions outside the sheet.
 */
#include "core/scripts/listing.h"

#include "platform/report/export/workbook.h"

#include <QFile>

namespace qnvex {
namespace {

using report::Workbook;

/// The 0-based index of a row or column that a script counts from 1.
int indexOf(const Value& number, int most) {
    // Compared as Decimal, so a number too large for int is refused before it is converted.
    if (number.toDecimal() < 1 || number.toDecimal() > most)
        throw Error("儲存格位置超出範圍: " + number.toText());
    return number.to<int>() - 1;
}

int rowOf(const Value& number) {
    return indexOf(number, 1'048'576);
}

int columnOf(const Value& number) {
    return indexOf(number, 16'384);
}

/// From font, style, size, alignment, wrap, edges and decimals.
Workbook::Look lookOf(const Script::Arguments& given, size_t first) {
    // Positions count from `first`: a cell passes 3, so its edges are argument 8.
    const auto at = [&](size_t index) { return argument(given, first + index); };
    const auto rule = [edges = at(5).toText()](QChar side) {
        using enum Workbook::Rule;
        // A small letter draws a thin line and a capital a medium one: "lT" gives thin left,
        // medium top. If both are there, thin wins.
        return edges.contains(side) ? thin : edges.contains(side.toUpper()) ? medium : none;
    };
    // Unknown text gives -1 and so Align 0, "left" 1 and "right" 3; the enumerators must keep this
    // order.
    const auto alignment = QStringList{"left", "centre", "right"}.indexOf(at(3).toText());
    return {.font = at(0).toText(),
            .points = at(2).toDecimal() > 0 ? at(2).toDecimal().toDouble() : 11,
            .bold = at(1).toText() == "粗體",
            .italic = at(1).toText() == "斜體",
            .align = Workbook::Align(alignment + 1),
            .wrap = at(4).toBool(),
            .numberFormat = at(6).isNull() ? QString() : report::numberFormat(std::min(at(6).to<int>(), 15), false),
            .left = rule(u'l'),
            .top = rule(u't'),
            .right = rule(u'r'),
            .bottom = rule(u'b')};
}

} // namespace

void bindListing(Script& script, Session& session) {
    using Arguments = const Script::Arguments&;
    // Shared, because the bound functions outlive this call.
    const auto book = std::make_shared<Workbook>();
    script.bindFunction("_sheet.begin", [book](Arguments) {
        *book = {.gridLines = false};
        return Value();
    });
    script.bindFunction("_sheet.cell", [book](Arguments given) {
        book->cells[{rowOf(argument(given, 0)), columnOf(argument(given, 1))}] = {argument(given, 2), lookOf(given, 3)};
        return Value();
    });
    script.bindFunction("_sheet.merge", [book](Arguments given) {
        const int first = columnOf(argument(given, 1)), last = columnOf(argument(given, 2));
        // A span of one column, or one given backwards, is left unmerged.
        if (first < last)
            book->merges.push_back({rowOf(argument(given, 0)), first, last});
        return Value();
    });
    script.bindFunction("_sheet.width", [book](Arguments given) {
        book->widths[columnOf(argument(given, 0))] = argument(given, 1).toDecimal().toDouble();
        return Value();
    });
    script.bindFunction("_sheet.add", [](Arguments given) {
        // Only the second number is rounded, so a total matches the rounded figures: 10 and 2.346
        // at 2 places give 12.35.
        return argument(given, 0).toDecimal() + argument(given, 1).toDecimal().rounded(argument(given, 2).to<int>());
    });
    script.bindFunction("_sheet.end", [book, &session](Arguments) {
        const QString path = session.tempfile() + ".xlsx";
        book->save(path);
        return path;
    });

    QFile engine(":/listing.js");
    engine.open(QIODevice::ReadOnly);
    // Run last, so that the `_sheet` functions exist for anything it calls while loading.
    script.run(QString::fromUtf8(engine.readAll()), "listing.js");
}

} // namespace qnvex
