#include "app/maintenance/data/source_folder.h"

#include "platform/dbf/reader.h"
#include "platform/store/sqlite/upkeep.h"
#include "schema/creation.h"

namespace qnvex::app {

SourceFolder::SourceFolder(const QDir& folder, const QString& prefix) {
    if (const QString path = storePath(folder); prefix.isEmpty() && QFile::exists(path)) {
        store_ = Store::open(path);
        for (const QString& table : sqlite::tableNames(*store_))
            places_[table.toLower()] = path;
        return;
    }
    for (const QFileInfo& file : folder.entryInfoList({"*.dbf"}, QDir::Files))
        if (const QString name = file.completeBaseName(); name.startsWith(prefix, Qt::CaseInsensitive))
            places_[name.mid(prefix.size()).toLower()] = file.filePath();
}

void SourceFolder::forEach(const TableDef& table, const std::function<void(const Row&)>& visit) {
    if (!has(table))
        return;
    if (!store_) {
        dbf::Reader reader(fileOf(table), table.columns);
        if (badValue_)
            reader.readBadValuesAsBlank([&](qint64 record, const ColumnDef& field, const QString& held) {
                badValue_(table, record, field, held);
            });
        while (const auto row = reader.nextRow())
            visit(*row);
        return;
    }
    const std::vector<ColumnDef> columns = sqlite::storedColumns(*store_, table);
    store_->forEach(from(table).select({columns.begin(), columns.end()}), visit);
}

} // namespace qnvex::app
