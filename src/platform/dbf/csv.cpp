/*
 * Writes tables as CSV and reads CSV text back into records. Writing sends headings and then rows
 * through one line writer that skips hidden columns, with text quoted and decimals in their
 * column's fixed places. Reading is a single pass over the characters that tracks whether a quote
 * is open.
 */
#include "platform/dbf/csv.h"

#include "platform/files/output_file.h"
#include "platform/values/error.h"

#include <QRegularExpression>

namespace qnvex {
namespace {

QString quoted(QString text) {
    // Spreadsheets take text that starts like this for a formula, so an apostrophe goes in front:
    // =1+2 is written as "'=1+2". Decimals don't come through here, so a negative number stays a
    // number.
    static const QRegularExpression formula(R"(^([\t\r\n]|\s*[-=+@]))");
    if (formula.match(text).hasMatch())
        text.prepend(u'\'');
    return u'"' + text.replace(u'"', "\"\"") + u'"';
}

QString cell(const ColumnDef& column, const Value& value) {
    if (value.is<QString>())
        return quoted(value.toText());
    return value.is<Decimal>() ? value.toDecimal().toFixed(column.decimals) : value.toText();
}

} // namespace

void writeCsv(const QString& path, const WorkTable& table, const QStringList& headings) {
    writeCsv(
        path, table.shape(), [&](const auto& write) { write(table); }, headings);
}

void writeCsv(const QString& path, const ShapePtr& shape, const CsvParts& parts, const QStringList& headings) {
    OutputFile file(path);
    const auto& columns = shape->columns();
    const auto writeLine = [&](const auto& textAt) {
        QStringList cells;
        for (int i = 0; i < int(columns.size()); ++i)
            if (!columns[i].isHidden())
                cells += textAt(i);
        file.write(cells.join(u',').toUtf8() + "\r\n");
    };
    file.write("\xEF\xBB\xBF"); // without the mark, spreadsheets read the file as Big5
    // Headings are given for visible columns only, so they are counted apart from the column
    // index.
    int heading = 0;
    writeLine(
        [&](int i) { return quoted(headings.isEmpty() ? columns[i].name.toString() : headings.value(heading++)); });
    parts([&](const WorkTable& part) {
        for (const Row& row : part)
            writeLine([&](int i) { return cell(columns[i], row.at(i)); });
    });
    file.commit();
}

std::vector<CsvRecord> readCsv(QStringView text, QStringView separators) {
    if (text.endsWith(QChar(0x1a)))
        text.chop(1);
    std::vector<CsvRecord> records;
    CsvRecord record{0, {QString()}};
    bool quoted = false;
    qsizetype line = 0;
    qsizetype opened = 0; // the line of the quote that is open
    const auto close = [&] {
        for (QString& cell : record.cells)
            cell = cell.trimmed();
        // A blank line leaves one empty cell and is dropped, while a line holding just a separator
        // has two and is kept.
        if (record.cells.size() > 1 || !record.cells[0].isEmpty())
            records.push_back(std::move(record));
        record = {line, {QString()}};
    };
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c == u'\n')
            ++line;
        // A doubled quote inside quotes stands for one: "a""b" gives a"b. This must be tested
        // before the plain quote, which would close the cell.
        if (c == u'"' && quoted && at + 1 < text.size() && text[at + 1] == u'"')
            record.cells.back() += text[++at];
        else if (c == u'"') {
            quoted = !quoted;
            opened = line;
        } else if (quoted)
            record.cells.back() += c;
        else if (c == u'\n')
            close();
        else if (separators.contains(c))
            record.cells.push_back({});
        else if (c != u'\r')
            record.cells.back() += c;
    }
    if (quoted)
        throw Error(QString("第 %1 行的雙引號沒有結束").arg(opened + 1));
    // The last line may lack a line break, so its record is closed here.
    close();
    return records;
}

} // namespace qnvex
