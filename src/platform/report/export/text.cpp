#include "platform/values/text.h"
#include "platform/report/export/export.h"
#include "platform/report/export/files.h"
#include "platform/report/export/table.h"
#include "platform/values/big5.h"

namespace qnvex::report {
namespace {

constexpr int gap = 2;

/// Where each column begins, and the last one ends, so that no text of the body is cut or shifted.
std::vector<int> columnStarts(const Table& table) {
    std::vector<int> starts(1);
    for (const auto& row : table.rows) {
        for (const auto& [item, first, last] : row) {
            starts.resize(std::max<size_t>(starts.size(), last + 2));
            if (first != last || item->band == Band::pageHeader || item->band == Band::pageFooter)
                continue;
            for (const QString& piece : item->text.split(u'\n'))
                starts[first + 1] = std::max(starts[first + 1], big5::width(piece) + gap);
        }
    }
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    return starts;
}

QStringList textOf(const std::vector<Table::Cell>& row, const std::vector<int>& starts) {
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
    const Table table = tableOf(pages);
    const std::vector<int> starts = columnStarts(table);
    QString text(QChar::ByteOrderMark);
    for (const auto& row : table.rows) {
        for (const QString& line : textOf(row, starts))
            text += withoutTrailingBlanks(line) + "\r\n";
    }
    saveFile(path, text.toUtf8());
}

} // namespace qnvex::report
