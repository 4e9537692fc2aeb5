/*
 * Builds the fixed-width keys of chosen options and finds them again in the texts that hold them,
 * so writing and reading rest on the same widths.
 */
#include "salesdocs/front_desk/selections.h"

namespace qnvex::salesdocs::touch {

QString optionKey(const QString& group, int item) {
    return group.leftJustified(20, u' ', true) + sizeKey(item);
}

QString sizeKey(int size) {
    return QString::number(size).rightJustified(10);
}

bool isChosen(const QString& memo, const QString& key) {
    return !memo.trimmed().isEmpty() && memo.contains(key);
}

int chosenQuantity(const QString& memo, const QString& key) {
    const qsizetype at = isChosen(memo, key) ? memo.indexOf(key) : -1;
    // The quantity starts right after an option key's 30 characters, 20 of group and 10 of item,
    // so a size's 10-character key does not fit here. Text that is no number counts as 0.
    return at < 0 ? 0 : memo.mid(at + 30, 5).trimmed().toInt();
}

QStringList codesOf(const QString& list) {
    QStringList codes;
    for (const QString& entry : list.split(u',', Qt::SkipEmptyParts))
        if (const QString code = entry.trimmed(); !code.isEmpty() && !codes.contains(code))
            codes << code;
    return codes;
}

QString codeList(const QStringList& codes) {
    QString list;
    for (const QString& code : codes)
        list += u',' + code.leftJustified(10);
    while (list.endsWith(u' '))
        list.chop(1);
    return list;
}

} // namespace qnvex::salesdocs::touch
