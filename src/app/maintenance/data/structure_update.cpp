#include "app/maintenance/data/structure_update.h"

#include "app/maintenance/backup/backup.h"
#include "app/maintenance/data/older_rows.h"
#include "core/numbering/numbering.h"
#include "core/session/environment.h"
#include "core/session/waiting.h"
#include "framework/popups/popups.h"
#include "platform/store/sqlite/upkeep.h"
#include "schema/creation.h"
#include "schema/tables/goods.h"
#include "schema/tables/phmst.h"
#include "schema/tables/phrase.h"

#include <QScopeGuard>

namespace qnvex::app {
namespace {

bool holdsAny(const SourceFolder& source, const Database& database) {
    return std::ranges::any_of(database.tables, [&](const TableDef* table) { return source.has(*table); });
}

SourceFolder openSource(const Session& session, const QString& typed) {
    const QFileInfo place(typed == "SMP\\" ? session.folder.filePath("smp")
                                           : dataFolder(session.folder).filePath(QString(typed).replace(u'\\', u'/')));
    SourceFolder source = place.isDir() ? SourceFolder(place.filePath()) : SourceFolder(place.dir(), place.fileName());
    if (!holdsAny(source, *findDatabase(goods::table.database)))
        throw Error(QString("在 %1 找不到可回覆的資料").arg(shown(place.filePath())));
    return source;
}

/// The listed tables, then all others.
std::vector<const TableDef*> inLoadingOrder(const Settings& settings) {
    std::vector<const TableDef*> tables;
    for (const ListedTable& listed : listedTables(settings))
        tables.push_back(listed.table);
    for (const Database& database : databases())
        for (const TableDef* table : database.tables)
            if (!std::ranges::count(tables, table))
                tables.push_back(table);
    return tables;
}

/// A line that only repeats the id of another is no duplicate, and gets a free id. False for any other table.
bool insertWithFreeLineId(Store& store, const TableDef& table, const Row& row) {
    const auto key = std::ranges::find_if(table.tags, &TagDef::unique);
    if (key->columns.size() != 2 || key->columns[1] != "pkno")
        return false;
    const ColumnDef &number = *table.column(key->columns[0]), &id = *table.column(key->columns[1]);
    Row line = Row(table).copyFrom(row);
    const auto last = store.first(from(table).where(number == line.value(number.name)).orderBy({descending(id)}));
    store.insert(table, line.set(id, last->value(id.name).toDecimal() + 1));
    return true;
}

void load(Store& store, const TableDef& table, const Row& row, DroppedRows& dropped) {
    try {
        store.insert(table, row);
    } catch (const StoreError& failure) {
        if (failure.reason != StoreError::Reason::duplicate)
            throw;
        if (!insertWithFreeLineId(store, table, row))
            dropped.add(table, "鍵值重複", row);
    }
}

/// Phrases from before there were groups go to the shared one.
void upgradePhrases(Store& store) {
    int moved = 0;
    for (Row& row : store.fetch(from(phrase::table).where(phrase::phmstno == ""))) {
        store.remove(phrase::table, row.id());
        store.insert(phrase::table, row.set(phrase::phmstno, sharedPhrases).set(phrase::pkno, ++moved));
    }
    if (!store.any(from(phmst::table)))
        store.insert(phmst::table, Row(phmst::table).set(phmst::phmstno, sharedPhrases).set(phmst::imaxno, moved));
}

/// A counter that the source left behind its own numbers would offer numbers that are taken.
void catchUpCounters(Session& session, Store& store) {
    Session built(session.folder, session.settings, store, session.prompter);
    for (int kind = 0; kind <= int(Numbered::category); ++kind)
        Numbering(built, Numbered(kind)).catchUp();
}

/// The new store, while it is being made in a folder of its own.
class Rebuild {
public:
    /// `source` is null when the tables are to stay empty.
    Rebuild(Session& session, const QDir& workshop, const QDir& kept, SourceFolder* source)
        : session_(session), kept_(kept), present_(kept), source_(source),
          staging_(Store::create(workshop.filePath("staging.sqlite"))), built_(Store::create(storePath(workshop))),
          older_(session.settings) {
        if (source_)
            dropped_.listBlanksOf(*source_);
    }

    Store& store() { return built_; }
    const DroppedRows& dropped() const { return dropped_; }

    void runPasses(const Passes& passes) {
        Transaction transaction(staging_);
        for (const TableDef* table : passes.tables())
            if (source_ && source_->has(*table))
                staged_[table] =
                    stage(staging_, *table, *source_, [&](const Row& row) { return older_.complete(*table, row); });
        passes.run(staging_, session_.prompter, dropped_);
        transaction.commit();
    }

    void build(const TableProgress& progress) {
        session_.prompter.progress("資料結構更新中,請稍後!.............");
        Transaction transaction(built_);
        createDatabases(built_);
        const std::vector<const TableDef*> tables = inLoadingOrder(session_.settings);
        for (int done = 0; const TableDef* table : tables) {
            if (reload(*table) != built_.count(from(*table)) + dropped_.count(*table))
                throw Error(QString("資料表 %1 回覆後的筆數不符").arg(table->name.toString().toUpper()));
            progress(++done, int(tables.size()));
        }
        if (source_)
            upgradePhrases(built_);
        catchUpCounters(session_, built_);
        transaction.commit();

        // The activity log, and whatever the site has added.
        const QStringList known = sqlite::tableNames(built_);
        for (const QString& table : sqlite::tableNames(*present_.store()))
            if (!known.contains(table, Qt::CaseInsensitive))
                sqlite::adoptTable(built_, storePath(kept_), table);
        // The whole check, at the start as well: the update runs once for a version, and what it builds replaces
        // all the data. On a firm of a million sales lines it takes some seconds more than a check of the pages.
        sqlite::checkIntegrity(built_);
    }

private:
    /// A linked database keeps its rows, and so does an optional module that the source knows nothing of.
    SourceFolder* sourceOf(const Name& database) {
        const bool isReloaded = isBasic(database) ? !isLeftOut(session_.settings, database)
                                                  : source_ && holdsAny(*source_, *findDatabase(database));
        return isReloaded ? source_ : &present_;
    }

    /// Returns the number of rows that the source has.
    qint64 reload(const TableDef& table) {
        qint64 rows = 0;
        if (staged_.contains(&table)) {
            staging_.forEach(from(table), [&](const Row& row) { load(built_, table, row, dropped_); });
            return staged_[&table];
        }
        const auto take = [&](const Row& row) { load(built_, table, older_.complete(table, row), dropped_), ++rows; };
        if (SourceFolder* source = sourceOf(table.database))
            source->forEach(table, take);
        return rows;
    }

    Session& session_;
    const QDir kept_;
    SourceFolder present_;
    SourceFolder* source_;
    Store staging_;
    Store built_;
    std::map<const TableDef*, qint64> staged_; // with the rows that each had before the passes
    DroppedRows dropped_;
    OlderRows older_;
};

} // namespace

bool isOwnBackup(const QString& source) {
    return source.compare(ownBackup, Qt::CaseInsensitive) == 0;
}

QString updateStructure(Session& session, const QString& typed, const Passes& passes, const TableProgress& progress) {
    std::optional<SourceFolder> source;
    if (!isOwnBackup(typed) && typed != noSource)
        source = openSource(session, typed);

    const Waiting waiting(session.prompter, "資料備份中(1)......,請稍後!");
    QDir kept = keepPresentData(session);
    // An update that does not get as far as replacing the data needs no copy of it.
    auto removal = qScopeGuard([&] {
        source.reset(); // which may be the copy
        kept.removeRecursively();
    });
    const QString latest = storePath(session.folder.filePath("bak"));
    if (isOwnBackup(typed)) {
        session.prompter.progress("資料備份中(2)......,請稍後!");
        source.emplace(kept);
        sqlite::backUp(*source->store(), latest);
    }

    QDir workshop(kept.filePath("rebuilt"));
    const auto workshopRemoval = qScopeGuard([&] { workshop.removeRecursively(); });
    kept.mkpath(workshop.path());
    Rebuild rebuild(session, workshop, kept, source ? &*source : nullptr);
    rebuild.runPasses(passes);
    rebuild.build(progress);
    if (isOwnBackup(typed) && (passes.headers || passes.lines)) {
        session.prompter.progress(passes.lines ? "資料備份中(細)......,請稍後!" : "資料備份中(主)......,請稍後!");
        sqlite::backUp(rebuild.store(), latest);
    }
    const QString report = rebuild.dropped().report(kept);
    sqlite::overwrite(session.store, rebuild.store());
    removal.dismiss();
    return report;
}

} // namespace qnvex::app
