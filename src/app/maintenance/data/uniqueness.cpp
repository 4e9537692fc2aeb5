#include "app/maintenance/data/uniqueness.h"

#include "app/maintenance/backup/backup.h"
#include "app/refusals.h"
#include "core/session/environment.h"
#include "core/session/waiting.h"
#include "platform/dbf/csv.h"
#include "platform/dbf/names.h"
#include "platform/dbf/reader.h"
#include "platform/dbf/writer.h"
#include "platform/files/output_file.h"
#include "platform/store/sqlite/upkeep.h"
#include "schema/catalogue.h"
#include "schema/creation.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"

#include <QScopeGuard>

namespace qnvex::app {
namespace {

constexpr struct {
    Name table, key;
    const char* label;
} headerTables[] = {
    {"outp", "tradeno", "銷貨單"},    {"outback", "tradeno", "銷退單"}, {"inp", "tradeno", "進貨單"},
    {"inpback", "tradeno", "進退單"}, {"tran", "tradeno", "調撥單"},    {"sgoods", "tradeno", "盤點單"},
    {"cashin", "cashino", "收款單"},  {"cashout", "cashino", nullptr},  {"quot", "quotno", nullptr},
    {"phmst", "phmstno", nullptr},
};

constexpr struct DocumentPair {
    Name headers, lines;
    Name followers; // rows that name a line by its id
    Name number;
    const char* label;
    /// A logical column of the followers, true on a row that names a line of another table.
    Name otherwise = {};
} documentPairs[] = {
    // A commission settlement names sales lines, and with `tranmark` return lines.
    {"outp", "opitem", "gcacc1", "tradeno", "銷貨單號:", "tranmark"},
    {"quot", "qitem", "qitem2", "quotno", "報價單號:"},
};

/// Settles each row of a table: it is dropped, or it moves behind those that were kept before it.
class Rewrite {
public:
    Rewrite(Store& store, const TableDef& table, DroppedRows& dropped)
        : store_(store), table_(table), dropped_(dropped),
          lastId_(store.value(rowId(table), from(table).orderBy({descending(rowId(table))})).toInt()) {}

    void keep(RowId id, std::vector<Selected> changes = {}) {
        changes.emplace_back(rowId(table_), ++lastId_);
        store_.update(table_, changes, rowId(table_) == id);
    }

    /// The row is listed as it was read: `asRead` gives back the values that the pass has already changed.
    void drop(RowId id, const QString& reason, const std::vector<std::pair<Name, Value>>& asRead = {}) {
        const std::vector<ColumnDef> columns = sqlite::storedColumns(store_, table_);
        const Query whole = from(table_).select({columns.begin(), columns.end()});
        Row listed = *store_.first(whole.where(rowId(table_) == id));
        for (const auto& [name, value] : asRead)
            listed.setValue(name, value);
        dropped_.add(table_, reason, listed);
        store_.remove(table_, id);
    }

private:
    Store& store_;
    const TableDef& table_;
    DroppedRows& dropped_;
    RowId lastId_;
};

void uniqdbf(Store& store, Prompter& prompter, DroppedRows& dropped) {
    const QString line = "惟一性重整中->銷貨單->銷退單->進貨單->進退單->調撥單>盤點單->收款單->付款單";
    prompter.progress(line);
    for (const auto& [name, keyName, label] : headerTables) {
        if (!store.hasTable(name))
            continue;
        const TableDef& table = *findTable(name);
        const ColumnDef& key = *table.column(keyName);
        Rewrite rewrite(store, table, dropped);
        Value last;
        for (const Row& row : store.fetch(from(table).select({key}).orderBy({key}))) {
            if (std::exchange(last, row.at(0)) == row.at(0))
                rewrite.drop(row.id(), "單號重複");
            else
                rewrite.keep(row.id());
        }
        prompter.progress(label ? QString(line).replace(label, " 100% ") : QString(line).replace("付款單", " 100%"));
    }
}

/// The new id of each line, by document number and former id.
using NewIds = std::map<std::pair<QString, int>, int>;

void followLines(Store& store, const DocumentPair& pair, const NewIds& newIds) {
    if (pair.followers.isEmpty() || !store.hasTable(pair.followers))
        return;
    const TableDef& table = *findTable(pair.followers);
    const auto id = in(table.name, opitem::pkno);
    const Condition following = pair.otherwise.isEmpty() ? Condition() : Term(*table.column(pair.otherwise)) != true;
    for (const Row& row : store.fetch(from(table).select({*table.column(pair.number), id}).where(following))) {
        // One whose line is gone must not fall to the line that now has that id.
        const auto found = newIds.find({row.at(0).toText(), row[id]});
        store.update(table, {{id, found == newIds.end() ? 0 : found->second}}, rowId(table) == row.id());
    }
}

void renumberLines(Store& store, Prompter& prompter, const DocumentPair& pair, DroppedRows& dropped) {
    const TableDef &headers = *findTable(pair.headers), &lines = *findTable(pair.lines);
    const ColumnDef &place = *lines.column("line_no"), &id = *lines.column("pkno");
    std::map<QString, std::vector<std::pair<RowId, int>>> linesOf; // each line's row and former id
    store.forEach(from(lines).select({*lines.column(pair.number), id}).orderBy({place}),
                  [&](const Row& line) { linesOf[line.at(0).toText()].emplace_back(line.id(), line[opitem::pkno]); });
    // Out of the way of the new ids, where the table has its key already.
    store.execute(Sql{"UPDATE "} << lines << " SET " << id.name << " = -" << rowId(lines).name);

    Rewrite rewrite(store, lines, dropped);
    NewIds newIds;
    std::map<QString, int> counts;
    const WorkTable documents = store.fetch(from(headers).select({*headers.column(pair.number)}));
    for (int done = 0; const Row& header : documents) {
        const QString number = header.at(0).toText();
        const auto announce = [&](int step) {
            prompter.progress(pair.label + number + QString(" %1整理中....").arg(step), done + 1, documents.size());
        };
        announce(1);
        int& count = counts[number];
        for (const auto& [row, formerId] : std::exchange(linesOf[number], {})) {
            newIds.emplace(std::pair(number, formerId), ++count);
            rewrite.keep(row, {{place, count}, {id, count}});
        }
        announce(2);
        store.update(headers, {{outp::imaxno, count}}, rowId(headers) == header.id());
        announce(3);
        ++done;
    }
    for (const auto& [number, orphans] : linesOf)
        for (const auto& [row, formerId] : orphans)
            rewrite.drop(row, "明細沒有主檔", {{id.name, formerId}});
    followLines(store, pair, newIds);
}

void uniqdetail(Store& store, Prompter& prompter, DroppedRows& dropped) {
    prompter.progress("惟一性重整中->銷貨單明細.......");
    for (const DocumentPair& pair : documentPairs)
        if (store.hasTable(pair.headers) && store.hasTable(pair.lines))
            renumberLines(store, prompter, pair, dropped);
}

/// Today's columns, and any further ones that the file has.
std::vector<ColumnDef> columnsFor(const TableDef& table, const QString& file) {
    std::vector<ColumnDef> columns(table.columns.begin(), table.columns.end());
    const dbf::Reader reader(file, table.columns);
    std::ranges::copy_if(reader.shape()->columns(), std::back_inserter(columns),
                         [&](const ColumnDef& column) { return !table.column(column.name); });
    for (ColumnDef& column : columns)
        column.table = table.name;
    return columns;
}

/// Before the file is written anew, and for good, since the rows that it loses are only there.
void keepCopy(const QString& file, const QDir& kept) {
    try {
        copyFile(file, kept.filePath(QFileInfo(file).fileName()));
    } catch (const Error& failure) {
        throw Error(QString(refusals::backupFailed).arg(QDir::toNativeSeparators(file), failure.message()));
    }
}

/// A copy of each file is kept before any is written; one that nothing changed is not kept.
QString checkFiles(Session& session, SourceFolder& source, const Passes& passes) {
    std::vector<const TableDef*> tables;
    std::ranges::copy_if(passes.tables(), std::back_inserter(tables),
                         [&](const TableDef* table) { return source.has(*table); });
    QDir kept = keepWhole(session, [&](const QDir& making) {
        for (const TableDef* table : tables)
            for (const QString& file : {source.fileOf(*table), dbf::memoPath(source.fileOf(*table))})
                if (QFile::exists(file))
                    keepCopy(file, making);
    });
    auto keptRemoval = qScopeGuard([&] { kept.removeRecursively(); });
    const QString scratch = session.tempfile();
    const auto removal = qScopeGuard([&] { session.erasetemp(scratch); });
    Store store = Store::create(scratch);
    DroppedRows dropped;
    dropped.listBlanksOf(source);
    std::map<const TableDef*, std::vector<ColumnDef>> present;
    for (const TableDef* table : tables) {
        present[table] = columnsFor(*table, source.fileOf(*table));
        stage(store, {table->database, table->name, present[table]}, source);
    }
    passes.run(store, session.prompter, dropped);
    const QString report = dropped.report(kept);

    std::list<dbf::Writer> files;
    for (const auto& [table, columns] : present) {
        dbf::Writer& file = files.emplace_back(source.fileOf(*table), columns);
        const TableDef staged{table->database, table->name, columns};
        store.forEach(from(staged), [&](const Row& row) { file.append(row); });
    }
    keptRemoval.dismiss();
    for (dbf::Writer& file : files)
        file.commit();
    return report;
}

} // namespace

void DroppedRows::add(const TableDef& table, const QString& reason, const Row& row) {
    QStringList content;
    for (int index = 0; const ColumnDef& column : row.shape()->columns())
        if (const Value& value = row.at(index++); !value.isBlank() && !column.isHidden())
            content << column.name.toString() + "=" + value.toText();
    rows_.push_back({table.name.toString(), reason, content.join("; ")});
}

void DroppedRows::addBlanked(const TableDef& table, qint64 record, const ColumnDef& field, const QString& held) {
    const QString blank = field.kind == Kind::number || field.kind == Kind::integer ? "0" : "空白";
    values_.push_back({table.name.toString(), QString("無法讀取,改為%1").arg(blank),
                       QString("第 %1 筆 %2=%3").arg(record).arg(field.name.toString(), held)});
}

void DroppedRows::listBlanksOf(SourceFolder& source) {
    source.readBadValuesAsBlank([this](const TableDef& table, qint64 record, const ColumnDef& field,
                                       const QString& held) { addBlanked(table, record, field, held); });
}

qint64 DroppedRows::count(const TableDef& table) const {
    return std::ranges::count(rows_, table.name.toString(), [](const auto& row) { return row[0]; });
}

QString DroppedRows::report(const QDir& folder) const {
    if (rows_.empty() && values_.empty())
        return {};
    WorkTable list({memoColumn("資料表"), memoColumn("原因"), memoColumn("內容")});
    for (const std::vector<Entry>* entries : {&rows_, &values_})
        for (const auto& [table, reason, content] : *entries)
            list.append().setAt(0, table).setAt(1, reason).setAt(2, content);
    const QString path = folder.filePath("dropped.csv");
    writeCsv(path, list);
    QString report;
    if (!rows_.empty())
        report += QString("\n已移除 %1 筆重複或沒有主檔的資料").arg(rows_.size());
    if (!values_.empty())
        report += QString("\n有 %1 個無法讀取的欄位值,已改為空白或 0").arg(values_.size());
    return report + ",清單在 " + QDir::toNativeSeparators(path);
}

std::vector<const TableDef*> Passes::tables() const {
    std::vector<const TableDef*> all;
    const auto add = [&](const Name& name) {
        if (const TableDef* table = findTable(name); table && !std::ranges::count(all, table))
            all.push_back(table);
    };
    if (headers)
        for (const auto& each : headerTables)
            add(each.table);
    if (lines)
        for (const DocumentPair& pair : documentPairs)
            std::ranges::for_each(std::array{pair.headers, pair.lines, pair.followers}, add);
    return all;
}

void Passes::run(Store& store, Prompter& prompter, DroppedRows& dropped) const {
    const Waiting clearedAtTheEnd(prompter, {});
    Transaction transaction(store);
    if (headers)
        uniqdbf(store, prompter, dropped);
    if (lines)
        uniqdetail(store, prompter, dropped);
    transaction.commit();
}

qint64 stage(Store& store, const TableDef& table, SourceFolder& source, const std::function<Row(const Row&)>& prepare) {
    Transaction transaction(store);
    store.createTable({table.database, table.name, table.columns});
    qint64 rows = 0;
    source.forEach(table, [&](const Row& row) { store.insert(table, prepare ? prepare(row) : row), ++rows; });
    transaction.commit();
    return rows;
}

QString checkUniqueness(Session& session, const QDir& folder, const Passes& passes) {
    SourceFolder source(folder);
    if (std::ranges::none_of(passes.tables(), [&](const TableDef* table) { return source.has(*table); }))
        throw Error(shown(folder) + " 沒有需要檢核的資料");
    if (!source.store())
        return checkFiles(session, source, passes);

    std::optional<FolderLock> lock;
    std::optional<FolderLock::Alone> alone;
    if (folder != dataFolder(session.folder))
        alone.emplace(lock.emplace(folder.path()));
    Store& store = *source.store();
    QDir kept = keepWhole(session, [&](const QDir& making) { sqlite::backUp(store, storePath(making)); });
    // A run that stops before it has changed anything needs no copy.
    auto removal = qScopeGuard([&] { kept.removeRecursively(); });
    DroppedRows dropped;
    Transaction transaction(store);
    passes.run(store, session.prompter, dropped);
    const QString report = dropped.report(kept);
    transaction.commit();
    removal.dismiss();
    return report;
}

} // namespace qnvex::app
