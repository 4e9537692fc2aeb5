/*
 * Moves groups of tables between the store and sets of files that share a path prefix. writeSet()
 * sends one query per file to its writer. readSet() reads and checks the files without touching
 * the store, and importSet() then settles what happens to rows already stored and inserts the rest
 * in one transaction. The lists of files, rows and replaced rows run parallel by index, and the
 * first file of a set holds the headers, whose key ties the rows of the other files to them.
 */
#include "platform/dbf/table_set.h"

#include "platform/dbf/reader.h"
#include "platform/dbf/writer.h"
#include "platform/files/paths.h"
#include "platform/values/big5.h"
#include "platform/values/text.h"

#include <QDir>

#include <list>

namespace qnvex::dbf {
namespace {

// The table must have the key among its columns.
Condition keyIs(const TableDef& table, const Name& key, const Value& number) {
    return *table.column(key) == number;
}

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

/// A file of another set lacks a column that this one carries, or has one that only the other carries.
void checkKind(const SetFile& file, const QString& path, const Shape& shape) {
    for (const Name& mark : file.marks)
        if (shape.find(mark) < 0)
            throw Error(QString("檔案 %1 不是本作業的資料檔:沒有欄位 %2").arg(shown(path), mark.toString()));
    for (const Name& other : file.foreign)
        if (shape.find(other) >= 0)
            throw Error(QString("檔案 %1 不是本作業的資料檔:有欄位 %2").arg(shown(path), other.toString()));
}

/// Every value must go into its table's column: a number too wide or a text in a number column names its record. A
/// text must be Big5 without control characters; a memo may hold tabs and line breaks.
/// A record without its key would be a row that nothing finds.
void checkValues(const SetFile& file, const QString& path, const WorkTable& rows, const Name& key) {
    std::vector<std::pair<int, big5::Lines>> texts;
    for (int at = 0; at < rows.shape()->size(); ++at) {
        const ColumnDef& column = rows.shape()->columns()[at];
        const ColumnDef* stored = file.table->column(column.name);
        // The table's kind decides, so a field of another kind that goes into a text column is
        // checked as text. The file's own kind counts for a column that the table lacks.
        const Kind kind = stored ? stored->kind : column.kind;
        if (kind == Kind::text || kind == Kind::memo)
            texts.emplace_back(at, kind == Kind::memo ? big5::Lines::kept : big5::Lines::refused);
    }
    // A scratch row that is never stored: copying into the table's shape is what throws for a
    // value that does not fit.
    Row fitted(*file.table);
    const int keyAt = key.isEmpty() ? -1 : rows.shape()->find(key);
    for (int record = 0; record < rows.size(); ++record) {
        const Row& row = rows[record];
        if (keyAt >= 0 && row.at(keyAt).toText().trimmed().isEmpty())
            throw Error(
                QString("無法讀取檔案 %1:第 %2 筆的 %3 空白").arg(shown(path)).arg(record + 1).arg(key.toString()));
        for (const auto& [at, lines] : texts)
            if (const QString fault = big5::faultIn(row.at(at).toText(), lines); !fault.isEmpty())
                throw Error(QString("無法讀取檔案 %1:第 %2 筆的 %3 %4")
                                .arg(shown(path))
                                .arg(record + 1)
                                .arg(rows.shape()->columns()[at].name.toString(), fault));
        try {
            fitted.copyFrom(row);
        } catch (const Error& error) {
            throw Error(QString("無法讀取檔案 %1:第 %2 筆,%3").arg(shown(path)).arg(record + 1).arg(error.message()));
        }
    }
}

/// The numbers of the headers, each once, in the order of the file.
std::vector<Value> headerNumbers(const TableSet& set, const WorkTable& headers) {
    std::vector<Value> numbers;
    // Numbers count as the same when their texts are equal, as they do in leaveOutStored().
    QSet<QString> seen;
    const int at = headers.shape()->find(set.key);
    for (const Row& header : headers)
        if (const Value& number = header.at(at); !seen.contains(number.toText())) {
            seen.insert(number.toText());
            numbers.push_back(number);
        }
    return numbers;
}

/// The stored rows that the set's rows replace, with what each of them keeps, by file.
std::vector<std::vector<std::optional<Row>>> takeAwayReplaced(Store& store, const TableSet& set, const SetRows& rows) {
    std::vector<std::vector<std::optional<Row>>> replaced(rows.files.size());
    // A document is replaced as a whole: the number of each header clears its rows from every
    // table of the set, including lines that the new files no longer have. Nothing is kept of
    // them, so the inner lists stay empty.
    if (set.replacing == TableSet::Replacing::document) {
        for (const Value& number : headerNumbers(set, rows.files.front()))
            for (const SetFile& file : set.files) {
                const TableDef& table = *file.table;
                store.remove(table, keyIs(table, set.key, number));
            }
        return replaced;
    }
    for (size_t i = 0; i < rows.files.size(); ++i) {
        const SetFile& file = set.files[i];
        const TableDef& table = *file.table;
        const int at = rows.files[i].shape()->find(set.key);
        for (const Row& row : rows.files[i]) {
            // Each incoming row takes away at most one stored row with its key. If a key comes
            // twice in the file, the second row meets the next stored one or none.
            std::optional<Row> first = store.first(from(table).where(keyIs(table, set.key, row.at(at))));
            if (first)
                store.remove(table, first->id());
            // Goes in even when nothing was found, so that the list stays in step with the rows of
            // the file.
            replaced[i].push_back(std::move(first));
        }
    }
    return replaced;
}

} // namespace

std::optional<std::pair<int, qsizetype>> TableSet::named(const QString& path) const {
    std::optional<std::pair<int, qsizetype>> found;
    // The match that begins furthest right wins, so the same letters in a folder's name lose to
    // those in the file name; on a tie the earlier file stays. The position returned is also the
    // length of the prefix.
    for (int i = 0; i < int(files.size()); ++i)
        if (const qsizetype at = path.lastIndexOf(files[i].suffix); at >= 0 && (!found || at > found->second))
            found = {i, at};
    return found;
}

std::vector<ColumnDef> fileColumns(const SetFile& file) {
    std::vector<ColumnDef> columns;
    // Takes a copy of each column, so that narrowing it for the file leaves the table's definition
    // alone.
    for (ColumnDef column : file.table->columns) {
        if (column.isHidden())
            continue;
        for (const auto& [name, width] : file.narrower)
            if (column.name == name)
                column.width = width;
        columns.push_back(column);
    }
    return columns;
}

void writeSet(Store& store, const TableSet& set, const QString& prefix, std::span<const Condition> where) {
    // A list leaves each writer where it was built while more are added.
    std::list<Writer> writers;
    // One read transaction around all the queries makes the files show the same state of the
    // store.
    Transaction reading(store, Transaction::Mode::read);
    for (size_t i = 0; i < set.files.size(); ++i) {
        const SetFile& file = set.files[i];
        const std::vector<ColumnDef> columns = fileColumns(file);
        Writer& writer = writers.emplace_back(prefix + file.suffix, columns);
        // Selects the very columns the writer was made with, in their order. `where` must have a
        // condition for each file of the set.
        const Query query = from(*file.table).select({columns.begin(), columns.end()}).where(where[i]);
        store.forEach(query, [&](const Row& row) { writer.append(row); });
    }
    reading.commit();
    // The files are committed after the last query has succeeded, so an error while reading leaves
    // no writer committed.
    for (Writer& writer : writers)
        writer.commit();
}

WorkTable readFile(const SetFile& file, const QString& path, const Name& key) {
    Reader reader(path, file.table->columns);
    // Has to come before the first row is read. As no handler for bad values is set, those throw
    // as well.
    reader.refuseHalfCharacters();
    checkKind(file, path, *reader.shape());
    WorkTable read(reader.shape());
    const int keyAt = key.isEmpty() ? -1 : read.shape()->find(key);
    while (auto row = reader.nextRow()) {
        // Text keys are converted before checkValues() runs, so its test for a blank key and later
        // comparisons with the store see the converted form.
        if (keyAt >= 0 && row->at(keyAt).is<QString>())
            row->setAt(keyAt, importedKey(row->at(keyAt).toText()));
        read.append(*row);
    }
    checkValues(file, path, read, key);
    return read;
}

SetRows readSet(const TableSet& set, const QString& prefix) {
    SetRows rows{.key = set.key};
    for (const SetFile& file : set.files) {
        const QString path = files::inAnyCase(prefix + file.suffix);
        rows.files.push_back(readFile(file, path, set.key));
        rows.paths.push_back(path);
    }
    return rows;
}

void leaveOutStored(Store& store, const TableSet& set, SetRows& rows) {
    const SetFile& headers = set.files.front();
    QSet<QString> stored;
    // In a set that is replaced by document, an empty number is treated like a stored one, so its
    // rows are left out too.
    for (const Value& number : headerNumbers(set, rows.files.front()))
        if ((set.replacing == TableSet::Replacing::document && number.toText().isEmpty()) ||
            store.any(from(*headers.table).where(keyIs(*headers.table, set.key, number))))
            stored.insert(number.toText());
    if (stored.empty())
        return;
    // The headers alone decide. Rows of the other files go with their header's number, and a row
    // whose number has no header in the set stays.
    for (WorkTable& file : rows.files) {
        const int at = file.shape()->find(set.key);
        file.removeIf([&](const Row& row) { return stored.contains(row.at(at).toText()); });
    }
}

void importSet(Store& store, const TableSet& set, SetRows rows, const SetImport& how) {
    Transaction transaction(store);
    // Comes before `prepare`, which therefore sees just the rows that will be imported.
    if (how.stored == Stored::kept)
        leaveOutStored(store, set, rows);
    if (how.prepare)
        how.prepare(rows);
    std::vector<std::vector<std::optional<Row>>> replaced(rows.files.size());
    // Follows `prepare`, so that keys and row positions are those of the insertion below, and
    // precedes all inserts, so that a new row is never taken for a stored one.
    if (how.stored == Stored::replaced)
        replaced = takeAwayReplaced(store, set, rows);
    for (size_t i = 0; i < rows.files.size(); ++i) {
        const SetFile& file = set.files[i];
        const TableDef& table = *file.table;
        std::vector<ColumnDef> kept;
        for (const Name& name : file.keeps)
            kept.push_back(*table.column(name));
        for (int at = 0; at < rows.files[i].size(); ++at) {
            Row row = Row(table).copyFrom(how.complete ? how.complete(table, rows.files[i][at]) : rows.files[i][at]);
            // Copied last, so a kept column wins over both the file and what `complete` supplied.
            // The size test covers the empty lists of replaced documents and of imports that
            // replace nothing.
            if (at < int(replaced[i].size()) && replaced[i][at] && !kept.empty())
                row.copyFrom(*replaced[i][at], kept);
            store.insert(table, row);
        }
    }
    // Runs before the commit, once all rows are inserted; if it throws, the commit below is not
    // reached.
    if (how.written)
        how.written(rows);
    transaction.commit();
}

} // namespace qnvex::dbf
