/*
 * Derives the field names of a table file from its columns, and finds the memo file that goes with
 * it.
 */
#include "platform/dbf/names.h"

#include "platform/files/paths.h"

#include "platform/values/big5.h"

#include <QDir>

#include <set>

namespace qnvex::dbf {

std::vector<Name> fieldNames(std::span<const ColumnDef> columns) {
    constexpr int maxLength = 10; // bytes of the code page, so five Chinese characters
    // Holds all the full names before the first cut, so a cut name cannot take the letters of a
    // short column further down the list.
    std::set<QString> taken;
    for (const ColumnDef& column : columns)
        taken.insert(column.name.toString());

    std::vector<Name> names;
    for (const ColumnDef& column : columns) {
        QString name = column.name.toString();
        if (big5::width(name) > maxLength) {
            const QString cut = big5::left(name, maxLength);
            name = cut;
            // The insertion both tests and claims a name. The number takes its room from the ten
            // bytes: beside a taken customer_c, nine bytes and a 2 make customer_2.
            for (int number = 2; !taken.insert(name).second; ++number) {
                const QString ending = QString::number(number);
                name = big5::left(cut, maxLength - int(ending.size())) + ending;
            }
        }
        names.emplace_back(name);
    }
    return names;
}

QString memoPath(const QString& tablePath) {
    const QFileInfo table(tablePath);
    // A new memo file takes the case of the table's extension.
    const QString extension = table.suffix() == table.suffix().toUpper() && !table.suffix().isEmpty() ? ".FPT" : ".fpt";
    return files::inAnyCase(table.dir().filePath(table.completeBaseName() + extension));
}

} // namespace qnvex::dbf
