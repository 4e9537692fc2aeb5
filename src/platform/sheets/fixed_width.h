#pragma once

#include <QStringList>

#include <span>
#include <vector>

namespace qnvex::sheets {

/// A line of text cut into fields.
struct TextRecord {
    qsizetype line = 0; // counted from 0
    QStringList fields;
};

/// Lines of Big5 text whose fields follow each other without separators, each as many bytes wide as `widths` says.
/// Bytes after the last field are ignored; a field that a short line does not reach is empty. Empty lines are no
/// records. Text in another encoding, a control character (a tab included), or a field that would cut a character in
/// two throws an Error naming the line and the field.
std::vector<TextRecord> fixedWidthRecords(QByteArrayView bytes, std::span<const int> widths);

} // namespace qnvex::sheets
