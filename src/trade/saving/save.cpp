#include "trade/saving/save.h"

#include "core/session/activity_log.h"
#include "core/settings/system.h"
#include "platform/store/reads_ahead.h"
#include "platform/store/writes_together.h"
#include "schema/catalogue.h"
#include "schema/tables/case.h"
#include "trade/amounts/totals.h"
#include "trade/document/lines.h"
#include "trade/document/refusals.h"
#include "trade/holds/holds.h"
#include "trade/posting/posting.h"
#include "trade/saving/changed_codes.h"
#include "trade/settlement/settlement.h"

namespace qnvex::trade {

Refusal deletedMeanwhile(const QString& number) {
    return Refusal(QString("單據 %1 已被其他使用者刪除").arg(number), BoxKind::stop);
}

namespace {

/// One press of a toolbar button, as the activity log sees it.
struct Action {
    Session& session;
    const DocumentKind& kind;
    const char* command;
    /// The closing date's refusal, of the date.
    const char* closed;
    QString number;

    void write(const QString& phase, const QString& note = {}) const {
        session.insertlog({kind.caption, number, command, phase, note, {}});
    }
    void log(const QString& phase, const QString& note = {}) const {
        if (kind.logging != Logging::none)
            write(phase, note);
    }
    bool logsAroundClosingDate() const { return kind.logging == Logging::aroundClosingDate; }

    void checkClosingDate(const Row& header) const {
        const Date closing = session.settings[setting::closingDate];
        if (!kind.obeysClosingDate || closing.isEmpty() || header[kind.date] > closing)
            return;
        const QString message = QString(closed).arg(session.format(closing));
        if (kind.logging == Logging::none || logsAroundClosingDate())
            throw Refusal(message);
        throw LoggedRefusal(message, "小於關帳日");
    }

    /// A refusal is logged here, where any transaction of `steps` has ended.
    auto run(const auto& steps) const {
        try {
            return steps();
        } catch (const LoggedRefusal& refusal) {
            write(refusal.phase);
            throw;
        }
    }

    /// `failed` runs after the rollback of a write that the store refused, not of one that a rule refused.
    void commit(const std::function<void()>& writes, const QString& note = {},
                const std::function<void()>& failed = {}) const {
        try {
            Transaction transaction(session.store);
            writes();
            transaction.commit();
        } catch (const Refusal&) {
            throw;
        } catch (const Error& error) {
            log("REVERT", note);
            if (failed)
                failed();
            throw saveFailed(error);
        }
        log("COMMIT", note);
    }
};

Document loadExisting(Store& store, const DocumentKind& kind, const QString& number) {
    auto stored = load(store, kind, number);
    if (!stored)
        throw deletedMeanwhile(number);
    return *std::move(stored);
}

/// Found by the header's id, which neither a retyped number nor a later document of the same number shares.
std::optional<Document> storedVersion(Store& store, const DocumentKind& kind, const Document& draft) {
    if (draft.isNew())
        return {};
    const auto header =
        store.first(from(*kind.table).select({kind.number}).where(rowId(*kind.table) == draft.header.id()));
    if (!header)
        throw deletedMeanwhile(draft.header[kind.number]);
    return loadExisting(store, kind, (*header)[kind.number]);
}

/// Whether the rows agree in the table's columns, but for those that other documents write.
bool sameAsStored(const TableDef& table, const ForeignColumns& foreign, const Row& opened, const Row& stored) {
    std::set<QString> others{postedColumn.name.toString()};
    for (const auto* columns : {&foreign.owned, &foreign.shared})
        for (const ColumnDef& column : *columns)
            others.insert(column.name.toString());
    return std::ranges::all_of(table.columns, [&](const ColumnDef& column) {
        return others.contains(column.name.toString()) || !opened.has(column.name) ||
               opened.value(column.name).toText().trimmed() == stored.value(column.name).toText().trimmed();
    });
}

/// Whether the stored version is still the one that the form brought in, header and lines, as far as the clerk keys
/// them: what other documents write meanwhile, as a payment or a shipment, is theirs to change.
bool unchangedSinceOpened(const DocumentKind& kind, const Document& opened, const Document& stored) {
    if (!sameAsStored(*kind.table, kind.foreign, opened.header, stored.header))
        return false;
    if (!kind.lines.table)
        return true;
    std::map<RowId, const Row*> storedLines;
    for (const Row& line : stored.lines)
        storedLines.emplace(line.id(), &line);
    if (opened.lines.size() != storedLines.size())
        return false;
    return std::ranges::all_of(opened.lines, [&](const Row& line) {
        const auto found = storedLines.find(line.id());
        return found != storedLines.end() && sameAsStored(*kind.lines.table, kind.lines.foreign, line, *found->second);
    });
}

/// Inside the save's transaction: an edit of a version that another workstation has saved over since this form
/// brought it in would undo that save's changes without a word. Who and when come from the activity log where it keeps
/// them.
void refuseSavedOver(Session& session, const DocumentKind& kind, const Document& draft, const Document& stored) {
    if (!draft.opened || unchangedSinceOpened(kind, *draft.opened, stored))
        return;
    const QString number = stored.header[kind.number];
    const auto saved = lastLogged(session, kind.caption, number, "COMMIT");
    if (!saved)
        throw Refusal(QString("%1 %2 已被其他使用者變更,請放棄後重新修改").arg(kind.documentName, number),
                      BoxKind::stop);
    throw Refusal(QString("%1 %2 已被其他使用者 %3 於 %4 %5 變更,請放棄後重新修改")
                      .arg(kind.documentName, number, (*saved)[syszrlog::dbuser].trimmed(),
                           session.format((*saved)[syszrlog::datadate]), (*saved)[syszrlog::starttime].trimmed()),
                  BoxKind::stop);
}

Row inShape(const ShapePtr& shape, const Row& source) {
    Row row(shape);
    row.copyFrom(source).setId(source.id());
    return row;
}

/// The draft in its tables' own columns, without blank lines.
Document shaped(const DocumentKind& kind, const Document& draft) {
    Document document{.header = inShape(Shape::of(*kind.table), draft.header), .opened = draft.opened};
    for (const auto& [table, rows] : kind.lineTables()) {
        const ShapePtr shape = Shape::of(*table.table);
        for (const Row& typed : draft.*rows)
            if (Row line = inShape(shape, typed); table.keeps(line))
                (document.*rows).push_back(std::move(line));
    }
    return document;
}

/// What the steps before the save's transaction read of the document as it was shaped: the kind's, and the
/// warehouses on file, as the lines take them from the header.
ReadsAhead::Reads readsBeforeSave(Session& session, const DocumentKind& kind, const Document& document) {
    ReadsAhead::Reads reads = kind.preparingAsks ? kind.preparingAsks(session, document) : ReadsAhead::Reads();
    Document copied = document;
    copyHeaderToLines(kind, copied);
    if (auto warehouses = warehousesAsked(session, kind, copied))
        reads.emplace_back(*std::move(warehouses), Store::Asked::rows);
    return reads;
}

/// The shaped draft with its totals.
void prepare(Session& session, const DocumentKind& kind, Document& document) {
    if (kind.stamp)
        kind.stamp(session, document);
    if (kind.prepare)
        kind.prepare(session, document);
    copyHeaderToLines(kind, document);
    if (kind.totals)
        kind.totals(session, document, amountDecimals(session, kind.decimals, document.header));
}

void refuseEmpty(const DocumentKind& kind, const Document& document) {
    if (kind.savesEmpty || !document.isNew())
        return;
    for (const auto& [table, rows] : kind.lineTables())
        if (!(document.*rows).empty())
            return;
    if (!kind.partner)
        throw Refusal(refusals::noLines, BoxKind::stop);
    if (document.header[kind.partner->column].isEmpty())
        throw Refusal(QString("未輸入%1及明細,故不可存檔").arg(kind.partner->caption), BoxKind::stop);
}

/// Whether it drew one.
bool drawNumber(const Action& action, Row& header) {
    const DocumentKind& kind = action.kind;
    if (!kind.numbering)
        return false;
    const Numbering numbering(action.session, *kind.numbering);
    Numbering::Log log;
    if (kind.logging == Logging::withNumbering)
        log = [&](const QString& phase, const QString& note) { action.write(phase, note); };
    if (!numbering.isCounted())
        return false;
    header.set(kind.number, numbering.take(header[kind.date], log));
    return true;
}

/// The number was drawn in the save's transaction, which the store failed and rolled back; a number once drawn by a
/// write that reached the store stays used all the same, so the counter is advanced past it on its own. The save's
/// failure is what the clerk is told of. A rule's refusal rolls the number back with the rest: nothing was written.
void keepNumberUsed(const Action& action, const Row& header) {
    try {
        Numbering(action.session, *action.kind.numbering).take(header[action.kind.date]);
    } catch (const Error&) {
    }
}

/// The documents of the kind that have the number.
Query sameNumber(const DocumentKind& kind, const QString& number) {
    return from(*kind.table).where(kind.number == number);
}

/// Whether the number is taken, and whether a document carried forward to history keeps it: both asked together, of the
/// number alone, since a server's driver describes every column that an answer has.
std::vector<Query> numberTakenAsked(Session& session, const DocumentKind& kind, const QString& number) {
    std::vector<Query> asked{sameNumber(kind, number).select({kind.number}).limit(1)};
    const ColumnDef* twin = carriedForwardTwin(kind.number);
    if (twin && session.store.hasTable(twin->table))
        asked.push_back(from(tableOf(*twin)).select({*twin}).where(Term(*twin) == number).limit(1));
    return asked;
}

void checkNumberIsFree(Session& session, const DocumentKind& kind, const QString& number) {
    if (number.trimmed().isEmpty())
        throw Refusal("未輸入單號,故不可存檔", BoxKind::stop);
    const std::vector<WorkTable> found = session.store.fetchTogether(numberTakenAsked(session, kind, number));
    if (!found[0].empty())
        throw Refusal(kind.duplicateMessage
                          ? kind.duplicateMessage(session, *session.store.first(sameNumber(kind, number)))
                          : keyExists().message(),
                      BoxKind::stop);
    if (found.size() > 1 && !found[1].empty())
        throw Refusal(keyExists().message(), BoxKind::stop);
}

void openProject(Session& session, const DocumentKind& kind, Row& header) {
    if (!kind.projectIsNumber(session.settings))
        return;
    const QString number = header[kind.number];
    header.set(case_::caseno, number);
    if (!session.store.any(from(case_::table).where(case_::caseno == number)))
        session.store.insert(case_::table, Row(case_::table).set(case_::caseno, number));
}

/// What the steps of the save's transaction read once its number is drawn and its stored version read, but for what
/// their answers lead them to read: whether the number is free, the codes and warehouses on file, and what posting
/// reads before it writes. A server answers them all in one round trip, with the writes held before them.
ReadsAhead::Reads readsOfSave(Session& session, const DocumentKind& kind, const Document& document,
                              const Document* stored) {
    ReadsAhead::Reads reads;
    if (!stored && !document.header[kind.number].trimmed().isEmpty())
        for (Query& query : numberTakenAsked(session, kind, document.header[kind.number]))
            reads.emplace_back(std::move(query), Store::Asked::rows);
    if (auto warehouses = warehousesAsked(session, kind, document))
        reads.emplace_back(*std::move(warehouses), Store::Asked::rows);
    const auto add = [&](ReadsAhead::Reads more) { std::ranges::move(more, std::back_inserter(reads)); };
    if (kind.completeAsks)
        add(kind.completeAsks(document, stored));
    add(changedCodesAsked(kind, document, stored));
    if (stored) {
        add(misfitAsked(kind, *stored));
        add(readsOfPosting(session, kind, *stored, Direction::undo));
    }
    add(readsOfPosting(session, kind, document, Direction::apply));
    return reads;
}

void complete(Session& session, const DocumentKind& kind, Document& document, const Document* stored) {
    if (stored)
        document.header.set(kind.number, stored->header[kind.number]);
    carryOver(kind, document, stored);
    for (const auto& [table, rows] : kind.lineTables())
        numberLines(session.settings, table, document.header, document.*rows);
    if (kind.complete)
        kind.complete(session, document, stored);
    if (!stored)
        checkNumberIsFree(session, kind, document.header[kind.number]);
    if (kind.keepsBalance)
        restateBalance(document.header);
    openProject(session, kind, document.header);
    copyHeaderToLines(kind, document);
}

void undoAndRemoveLines(Session& session, const DocumentKind& kind, Document stored) {
    for (const auto& [table, rows] : kind.lineTables())
        std::ranges::sort(stored.*rows, {}, &Row::id);
    post(session, kind, stored, Direction::undo);
    for (const auto& [table, rows] : kind.lineTables())
        session.store.remove(*table.table, in(table.table->name, kind.number) == stored.header[kind.number]);
}

/// The lines of a table together, each given its id: where the store sent them together, the last ids of the
/// document's number in the table, which are theirs, since the ids grow and a writer has the books to itself.
void writeLines(Store& store, const TableDef& table, const Column<QString>& number, const QString& document,
                std::vector<Row>& lines) {
    if (lines.empty())
        return;
    {
        const WritesTogether together(store);
        for (Row& line : lines)
            line.setId(store.insert(table, line));
        if (!together.held())
            return;
    }
    const Column<QString> numbered = in(table.name, number);
    const WorkTable written = store.fetch(from(table)
                                              .select({numbered})
                                              .where(numbered == document)
                                              .orderBy({descending(rowId(table))})
                                              .limit(int(lines.size())));
    if (written.size() != std::ssize(lines))
        throw Error(QString("%1 的明細未能全部存入").arg(document));
    for (int at = 0; at < written.size(); ++at)
        lines[size_t(at)].setId(written[written.size() - 1 - at].id());
}

void write(Store& store, const DocumentKind& kind, Document& document, const Document* stored) {
    if (stored)
        store.update(*kind.table, stored->header, document.header);
    else
        document.header.setId(store.insert(*kind.table, document.header));
    for (const auto& [table, rows] : kind.lineTables()) {
        writeLines(store, *table.table, kind.number, document.header[kind.number], document.*rows);
        sortLines(document.*rows);
    }
    document.opened.reset();
    document.opened = std::make_shared<const Document>(document);
}

const Document* pointerTo(const std::optional<Document>& document) {
    return document ? &*document : nullptr;
}

/// What a save or a delete leaves at the customers' counters, once the stored version is undone and the saved one, if
/// any, has posted: no counter below nothing, and no lot that took back more than it sent there.
void refuseCountersOverdrawn(Session& session, const DocumentKind& kind, const Document* stored,
                             const Document* saved) {
    refuseShortCounters(session, kind, stored, saved);
    refuseOverReturnedLots(session, kind, stored, saved);
}

/// Inside the delete's transaction.
void removeStored(Session& session, const DocumentKind& kind, const Document& stored) {
    // As the question found it, before the undoing moves what a hold may weigh, as a balance of advances.
    if (!kind.ownsItsHolders)
        refuseHeldErase(session.store, *kind.table, stored.header);
    undoAndRemoveLines(session, kind, stored);
    refuseCountersOverdrawn(session, kind, &stored, nullptr);
    if (kind.erased)
        kind.erased(session, stored);
    dropEmptied(session, kind, stored);
    // What the kind removed of its own does not hold it any more.
    if (kind.ownsItsHolders)
        refuseHeldErase(session.store, *kind.table, stored.header);
    releaseHolds(session.store, *kind.table, stored.header);
    session.store.remove(*kind.table, stored.header.id());
}

} // namespace

void refuseUnstorable(Session& session, const DocumentKind& kind, const Document& document, const Document* stored,
                      const Document& typed) {
    refuseNowhere(session, kind, document, typed);
    if (stored && !kind.ownsItsHolders)
        refuseMisfit(session.store, kind, document, *stored);
    refuseMissingHeld(session.store, kind, document, stored);
    refuseUnfitHeld(session.store, kind, document);
    refuseChangedCodes(session.store, kind, document, stored);
    if (kind.refuses)
        kind.refuses(session, document, stored);
}

void takeWritten(Session& session, const DocumentKind& kind, const Document& written) {
    if (kind.afterWriting)
        kind.afterWriting(session, written);
}

Document save(Session& session, const DocumentKind& kind, const Document& draft) {
    Action action{session, kind, "savebtn", refusals::closedForSave, draft.header[kind.number]};
    return action.run([&] {
        action.log(action.logsAroundClosingDate() ? "START_CLS" : "START");
        action.checkClosingDate(draft.header);
        if (action.logsAroundClosingDate())
            action.log("START_ACLS");

        Document document = shaped(kind, draft);
        // What is read before the transaction, in one round trip on a server; every check is asked again inside it.
        const ReadsAhead ahead(session.store, [&] { return readsBeforeSave(session, kind, document); });
        prepare(session, kind, document);
        refuseEmpty(kind, document);
        // Before any question; again inside the transaction, where it holds.
        refuseNowhere(session, kind, document, draft);
        const auto storedNow = storedVersion(session.store, kind, document);
        refuseOverdrawn(session.store, kind, document, pointerTo(storedNow));
        if (kind.checks)
            kind.checks(session, document, pointerTo(storedNow));
        if (kind.choices)
            kind.choices(session, document, pointerTo(storedNow));
        action.number = document.header[kind.number];

        // Drawn in the save's own transaction, so that a save commits once.
        bool drawn = false;
        const auto writes = [&] {
            drawn = document.isNew() && drawNumber(action, document.header);
            const auto stored = storedVersion(session.store, kind, document);
            if (stored) {
                action.checkClosingDate(stored->header);
                refuseSavedOver(session, kind, document, *stored);
            }
            const ReadsAhead ahead(session.store,
                                   [&] { return readsOfSave(session, kind, document, pointerTo(stored)); });
            complete(session, kind, document, pointerTo(stored));
            action.number = document.header[kind.number];
            refuseUnstorable(session, kind, document, pointerTo(stored), draft);
            if (stored)
                undoAndRemoveLines(session, kind, *stored);
            // What the kind removed of its own does not hold it any more; every other holder still does.
            if (stored && kind.ownsItsHolders)
                refuseMisfit(session.store, kind, document, *stored);
            if (kind.beforePosting)
                kind.beforePosting(session, document);
            post(session, kind, document, Direction::apply);
            refuseCountersOverdrawn(session, kind, pointerTo(stored), &document);
            if (stored)
                dropEmptied(session, kind, *stored);
            write(session.store, kind, document, pointerTo(stored));
            takeWritten(session, kind, document);
        };
        action.commit(writes, kind.logNote ? kind.logNote(session.settings) : QString(), [&] {
            if (drawn)
                keepNumberUsed(action, document.header);
        });
        return document;
    });
}

bool erase(Session& session, const DocumentKind& kind, const QString& number) {
    const Action action{session, kind, "delbtn", refusals::closedForDelete, number};
    const auto erasable = [&] {
        Document stored = loadExisting(session.store, kind, number);
        action.checkClosingDate(stored.header);
        if (kind.eraseChecks)
            kind.eraseChecks(session, stored);
        return stored;
    };
    return action.run([&] {
        if (!action.logsAroundClosingDate())
            action.log("START");
        if (const Document stored = erasable(); !kind.ownsItsHolders)
            refuseHeldErase(session.store, *kind.table, stored.header);
        if (action.logsAroundClosingDate())
            action.log("START");
        if (!session.prompter.confirm(kind.eraseQuestion)) {
            action.log("ABORT");
            return false;
        }
        action.commit([&] { removeStored(session, kind, erasable()); });
        return true;
    });
}

void eraseWithin(Session& session, const DocumentKind& kind, const QString& number) {
    const Action action{session, kind, "delbtn", refusals::closedForDelete, number};
    Document stored = loadExisting(session.store, kind, number);
    action.checkClosingDate(stored.header);
    if (kind.eraseChecks)
        kind.eraseChecks(session, stored);
    removeStored(session, kind, stored);
}

void checkEditable(Session& session, const DocumentKind& kind, const Row& header) {
    const Action action{session, kind, "editbtn", refusals::closedForEdit, header[kind.number]};
    action.run([&] { action.checkClosingDate(header); });
}

} // namespace qnvex::trade
