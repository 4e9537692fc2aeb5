#pragma once

#include "platform/store/work_table.h"

#include <QFile>

#include <functional>

namespace qnvex::dbf {

struct Record {
    Row row;
    bool deleted = false;
};

/// Reads a DBF table file in code page 950, with its FPT memos, record by record.
/// A missing, truncated or garbled file throws an Error naming it.
class Reader {
public:
    /// `known` are the columns that the file was written from: fields get their long names back from them.
    explicit Reader(const QString& path, std::span<const ColumnDef> known = {});

    /// Told of a value that its field cannot hold, with the number of its record and what the file has there.
    using BadValue = std::function<void(qint64 record, const ColumnDef& field, const QString& held)>;
    /// From now on such a value reads as its field's blank, as the table engine reads it, and `told` hears of it.
    /// Without this it throws. A damaged file throws either way.
    void readBadValuesAsBlank(BadValue told) { badValue_ = std::move(told); }
    /// From now on a text that ends in half a character, as a field too narrow for what was written cuts it, is a value
    /// that its field cannot hold. Without this the half is dropped.
    void refuseHalfCharacters() { refusesHalfCharacters_ = true; }

    const ShapePtr& shape() const { return shape_; }
    /// Deleted records included.
    qint64 recordCount() const { return recordCount_; }
    /// Nothing after the last one.
    std::optional<Record> next();
    /// The next record that is not deleted. The content of deleted ones is not looked at.
    std::optional<Row> nextRow();

private:
    struct Field {
        int offset = 0;
        int length = 0;
        int nullBit = -1;
    };

    void readHeader(std::span<const ColumnDef> known);
    std::vector<ColumnDef> readFields(QByteArrayView headers);
    void openMemos();
    bool advance();
    Row currentRow();
    Value valueOf(const Field& field, Kind kind);
    QString memoAt(QByteArrayView reference);

    QFile table_;
    QFile memos_;
    int blockSize_ = 0;
    ShapePtr shape_;
    std::vector<Field> fields_;
    Field nullFlags_;
    qint64 recordCount_ = 0;
    qint64 recordNumber_ = 0;
    QByteArray record_;
    BadValue badValue_;
    bool refusesHalfCharacters_ = false;
};

/// The rows of a file that are not deleted.
WorkTable read(const QString& path, std::span<const ColumnDef> known = {});

} // namespace qnvex::dbf
