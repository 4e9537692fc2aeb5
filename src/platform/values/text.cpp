#include "platform/values/text.h"

namespace qnvex {

QString withoutTrailingBlanks(QString text) {
    qsizetype size = text.size();
    while (size > 0 && text.at(size - 1) == u' ')
        --size;
    text.truncate(size);
    return text;
}

QString importedKey(const QString& text) {
    return text.trimmed(); // U+3000, the full-width blank, is a space to Qt
}

QStringList commaSeparated(const QString& list) {
    QStringList items;
    for (const QString& item : list.split(u','))
        if (!item.trimmed().isEmpty())
            items << item.trimmed();
    return items;
}

QString fixedWidth(const Decimal& number, int width, int decimals) {
    return number.toFixed(decimals).rightJustified(width);
}

QString zeroFilled(qint64 number, int digits) {
    // The counters of the books and the dates' parts make most of them, and formatting is slower than filling.
    if (number < 0 || digits <= 0)
        return QString::asprintf("%0*lld", digits, number);
    return QString::number(number).rightJustified(digits, u'0');
}

} // namespace qnvex
