#pragma once

#include "platform/dbf/header.h"
#include "platform/files/output_file.h"
#include "platform/store/work_table.h"

namespace qnvex::dbf {

/// Writes a DBF table file in code page 950, and an FPT file if there are memos. Nothing at the path changes before
/// commit(). Every failure throws an Error naming the file.
class Writer {
public:
    /// Hidden columns are left out, long names follow fieldNames(), and a text too wide for a field becomes a memo.
    Writer(const QString& path, std::span<const ColumnDef> columns);

    /// Takes the row's values by column name.
    void append(const Row& row, bool deleted = false);
    void commit();

private:
    QByteArray header() const;
    QByteArray bytesFor(const FieldHeader& field, const Value& value);
    quint32 appendMemo(const QString& text);

    OutputFile table_;
    std::optional<OutputFile> memos_;
    ShapePtr shape_;
    std::vector<FieldHeader> fields_;
    int recordLength_ = 1;
    quint32 recordCount_ = 0;
};

void write(const QString& path, const WorkTable& table);

} // namespace qnvex::dbf
