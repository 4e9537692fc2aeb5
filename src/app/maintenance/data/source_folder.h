#pragma once

#include "platform/store/store.h"

#include <QDir>

namespace qnvex::app {

/// Tables to be read, whatever their age: those of the store in a folder, or else its DBF files.
class SourceFolder {
public:
    /// `prefix` stands before each table's name in the names of the files.
    explicit SourceFolder(const QDir& folder, const QString& prefix = {});

    /// Null for a folder of DBF files.
    Store* store() { return store_ ? &*store_ : nullptr; }
    bool has(const TableDef& table) const { return places_.contains(table.name.toString()); }
    /// Where has() finds it.
    const QString& fileOf(const TableDef& table) const { return places_.at(table.name.toString()); }
    /// In stored order and without the deleted ones; none when the table is missing. They have the columns of that day.
    void forEach(const TableDef& table, const std::function<void(const Row&)>& visit);

    /// Told of a value in a DBF file that its field cannot hold.
    using BadValue =
        std::function<void(const TableDef& table, qint64 record, const ColumnDef& field, const QString& held)>;
    /// From now on such a value reads as its field's blank, as the table engine reads it, rather than stopping the
    /// read.
    void readBadValuesAsBlank(BadValue told) { badValue_ = std::move(told); }

private:
    std::optional<Store> store_;
    std::map<QString, QString> places_; // by table
    BadValue badValue_;
};

} // namespace qnvex::app
