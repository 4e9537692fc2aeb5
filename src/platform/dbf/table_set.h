#pragma once

// Documents travel between installations as sets of DBF files: a file per table, all named alike but for a fixed
// suffix. One installation writes a set; another reads it back into its own tables.

#include "platform/store/store.h"

#include <functional>
#include <optional>

namespace qnvex::dbf {

/// One file of a set: the rows of one table.
struct SetFile {
    /// In capitals, as "A1.DBF".
    QString suffix;
    const TableDef* table;
    /// The columns that a file of this kind carries; a file without one of them belongs to another set.
    std::vector<Name> marks;
    /// Columns that only files of another kind carry, as a supplier tells receiving lines from sales lines.
    std::vector<Name> foreign = {};
    /// Texts that other installations read narrower than this one keeps them: a file holds them cut to that width.
    std::vector<std::pair<Name, int>> narrower = {};
    /// Columns that a stored row keeps when a row of the file replaces it, as the stock of goods.
    std::vector<Name> keeps = {};
};

struct TableSet {
    /// How a file of the set replaces what the store holds under its number.
    enum class Replacing {
        document, // each header's number takes away every stored row of that number, in every table of the set
        row,      // each row takes away the first stored row of its number, if one is left
    };

    /// The number of a document, in every file of the set.
    Name key;
    /// The headers first.
    std::vector<SetFile> files;
    Replacing replacing = Replacing::document;

    /// The file whose suffix ends the name in `path`, and where its suffix starts; none when the path bears none of
    /// them. Suffixes are matched in capitals, as they are written.
    std::optional<std::pair<int, qsizetype>> named(const QString& path) const;
};

/// The columns of a file of the set: its table's without the program's own, in the widths that other installations
/// read.
std::vector<ColumnDef> fileColumns(const SetFile& file);

/// Writes each file of the set at `prefix` + its suffix, from the rows of its table that `where` holds for it, all
/// read at one moment. A file comes with its memo file whenever its table has memos. Throws an Error naming the file
/// that could not be written; a file written before it stays.
void writeSet(Store& store, const TableSet& set, const QString& prefix, std::span<const Condition> where);

/// The rows of a set's files, as they will go in.
struct SetRows {
    /// The set's number of a document.
    Name key;
    std::vector<QString> paths;
    /// A table for each file, in the file's columns.
    std::vector<WorkTable> files;
};

/// Reads one file of a set's kind at `path`. Throws an Error naming the file, and the record and field where one is
/// bad, when it is missing or damaged or of another kind, or where a record's `key` is blank. Nothing is written to it.
WorkTable readFile(const SetFile& file, const QString& path, const Name& key = {});

/// Reads every file of the set at `prefix` + its suffix, in whatever case the names come. Throws an Error naming the
/// file, and the record and field where one is bad, when a file is missing or damaged or belongs to another set, or a
/// record has no number. Nothing is written to the files.
SetRows readSet(const TableSet& set, const QString& prefix);

/// What becomes of a document that the store holds already.
enum class Stored { replaced, kept };

struct SetImport {
    Stored stored = Stored::replaced;
    /// Runs once the rows of kept documents are left out and before anything is written; reads what is committed.
    std::function<void(SetRows&)> prepare = {};
    /// Each row of a file before it goes into its table, as a save would have written it.
    std::function<Row(const TableDef&, const Row&)> complete = {};
    /// Runs once every row is written, inside the transaction, which it may still refuse by throwing.
    std::function<void(const SetRows&)> written = {};
};

/// Leaves out the rows of the documents that the store holds, and those of headers without a number, as an import that
/// keeps stored documents does.
void leaveOutStored(Store& store, const TableSet& set, SetRows& rows);

/// Appends the rows of the set to their tables, column by column by name, in one transaction. A document that the
/// store holds already is replaced or kept: kept, its rows of the set are left out, as are headers without a number;
/// rows whose number has no header in the set go in either way. Nothing else is changed. A failed write rolls it all
/// back and throws the StoreError.
void importSet(Store& store, const TableSet& set, SetRows rows, const SetImport& how = {});

} // namespace qnvex::dbf
