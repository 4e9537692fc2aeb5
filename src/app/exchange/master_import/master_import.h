#pragma once

// Goods, suppliers and customers loaded from a file that was prepared outside the program: fixed-width text,
// comma-separated text or a workbook. The clerk lists which fields the file's columns hold, the table's key first; a
// key that the table lacks becomes a record, and a known one is kept or overwritten in the listed fields.

#include "core/session/session.h"

#include <span>

namespace qnvex::app {

/// What differs between the imports of goods, suppliers and customers.
struct MasterTable {
    const char* form;
    QString caption;
    const TableDef& table;
    ColumnDef key;
    Name keyTag;
    QString unknownField; // the answer to a name that the table lacks
    /// Where the table's records answer to rules of their own, as serial numbers do: refuses, inside the import's
    /// transaction, a record as it is to be written over the stored one (null for a new one). The file is then all or
    /// nothing by those rules too, and a key that it holds twice is refused.
    std::function<void(Session&, const Row& written, const Row* stored)> refuse = {};
    /// Whether a key longer than its column is refused rather than cut: two serial numbers that differ only past the
    /// column would otherwise become one record.
    bool wholeKeys = false;
};

std::span<const MasterTable> masterTables();

enum class FileKind { text = 1, commaSeparated, workbook };
enum class KnownKeys { kept = 1, replaced };

/// A field of the table as a row of the mapping shows it. A memo is text of 250, which is what the file holds of it.
struct MappedField {
    ColumnDef column;
    QChar type;
    int width = 0;
    int decimals = 0;
};

/// The field of that name, in any case; nothing when the table lacks it.
std::optional<MappedField> mappedField(const TableDef& table, QStringView typed);

struct MasterFile {
    QString path; // as typed
    FileKind kind = FileKind::text;
    KnownKeys known = KnownKeys::replaced;
    /// The file's columns, in order, by the names typed for them: the key's comes first.
    QStringList fields;
};

struct Imported {
    int added = 0;
    int replaced = 0;
};

/// Reads the whole file, then writes every record that it adds or overwrites in one transaction. A file that cannot be
/// read as its kind is refused with its name and the row at fault, and nothing changes; so is a row without its key, or
/// with a text that is no Big5 or holds a control character (a memo may hold tabs and line breaks), and a failed write
/// changes nothing either.
Imported importMasterFile(Session& session, const MasterTable& master, const MasterFile& file);

} // namespace qnvex::app
