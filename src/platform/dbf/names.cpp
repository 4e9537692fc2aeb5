#include "platform/dbf/names.h"

#include <QDir>

#include <set>

namespace qnvex::dbf {

std::vector<Name> fieldNames(std::span<const ColumnDef> columns) {
    constexpr size_t maxLength = 10;
    std::set<std::string> taken;
    for (const ColumnDef& column : columns)
        taken.emplace(column.name.view());

    std::vector<Name> names;
    for (const ColumnDef& column : columns) {
        std::string name(column.name.view());
        if (name.size() > maxLength) {
            name.resize(maxLength);
            for (int number = 2; !taken.insert(name).second; ++number) {
                const std::string ending = std::to_string(number);
                name.replace(maxLength - ending.size(), ending.size(), ending);
            }
        }
        names.emplace_back(std::string_view(name));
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
