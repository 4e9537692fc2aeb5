#include "platform/values/text.h"
#include "platform/report/export/export.h"
#include "platform/report/export/files.h"
#include "platform/report/export/table.h"
#include "platform/values/big5.h"

#include <QTextStream>

namespace qnvex::report {
namespace {

constexpr int gap = 2;

/// Where each column begins, and the last one ends, so that no text of the body is cut or shifted.
std::vector<int> columnStarts(const PagedTable& table) {
    std::vector<int> starts(1);
    table.eachShape([&](const PagedTable::Row& row, const std::vector<int>& widest) {
        for (size_t index = 0; index < row.size(); ++index) {
            const auto& [item, first, last] = row[index];
            starts.resize(std::max<size_t>(starts.size(), last + 2));
            if (first == last && item->band != Band::pageHeader && item->band != Band::pageFooter)
                starts[first + 1] = std::max(starts[first + 1], widest[index] + gap);
        }
    });
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    return starts;
}

int widest(const TextItem& item) {
    int width = 0;
    for (const QString& piece : item.text.split(u'\n'))
        width = std::max(width, big5::width(piece));
    return width;
}

QStringList textOf(const PagedTable::Row& row, const std::vector<int>& starts) {
    QStringList lines;
    for (const auto& [item, first, last] : row) {
        const QStringList pieces = item->text.split(u'\n');
        lines.resize(std::max(lines.size(), pieces.size()));
        for (int i = 0; i < pieces.size(); ++i) {
            const int spare = std::max(0, starts[last + 1] - gap - starts[first] - big5::width(pieces[i]));
            const int indent = item->alignment & Qt::AlignRight     ? spare
                               : item->alignment & Qt::AlignHCenter ? spare / 2
                                                                    : 0;
            const int blanks = starts[first] + indent - big5::width(lines[i]);
            lines[i] += QString(std::max(blanks, lines[i].isEmpty() ? 0 : 1), u' ') + pieces[i];
        }
    }
    return lines;
}

} // namespace

void writeText(const Pages& pages, const QString& path) {
    PagesInMemory source(pages);
    writeText(source, {}, path);
}

void writeText(PageSource& pages, PageRange range, const QString& path) {
    PagedTable table(pages, range, widest);
    const std::vector<int> starts = columnStarts(table);
    StreamedFile file(path);
    QTextStream out(&file);
    out << QChar(QChar::ByteOrderMark);
    table.eachRow([&](const PagedTable::Row& row) {
        for (const QString& line : textOf(row, starts))
            out << withoutTrailingBlanks(line) << "\r\n";
    });
    out << Qt::flush;
    file.commit();
}

} // namespace qnvex::report
