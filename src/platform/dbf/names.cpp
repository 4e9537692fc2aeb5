#include "platform/dbf/names.h"

#include "platform/values/big5.h"

#include <QDir>

#include <set>

namespace qnvex::dbf {

std::vector<Name> fieldNames(std::span<const ColumnDef> columns) {
    constexpr int maxLength = 10; // bytes of the code page, so five Chinese characters
    std::set<QString> taken;
    for (const ColumnDef& column : columns)
        taken.insert(column.name.toString());

    std::vector<Name> names;
    for (const ColumnDef& column : columns) {
        QString name = column.name.toString();
        if (big5::width(name) > maxLength) {
            const QString cut = big5::left(name, maxLength);
            name = cut;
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
    const QString name = table.completeBaseName() + ".fpt";
    const QDir folder = table.dir();
    if (!folder.exists(name))
        for (const QString& entry : folder.entryList({"*.fpt"}, QDir::Files))
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                return folder.filePath(entry);
    return folder.filePath(name);
}

} // namespace qnvex::dbf
