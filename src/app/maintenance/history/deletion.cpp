#include "app/maintenance/history/deletion.h"

#include "app/maintenance/backup/backup.h"
#include "core/session/refusal.h"
#include "core/session/waiting.h"
#include "schema/catalogue.h"
#include "trade/carry_forward/carry_forward.h"
#include "trade/holds/holds.h"
#include "trade/kinds/every_kind.h"

namespace qnvex::app {

namespace {

/// The twin's column of the live column's name.
template <class T>
Column<T> twinColumn(const TableDef& twin, const Column<T>& live) {
    return {*twin.column(live.name)};
}

/// The numbers of the kind's twin documents dated on or before the day.
Query dueNumbers(const HistoryKind& kind, const Date& last) {
    return from(kind.header).select({kind.number}).where(kind.date <= last);
}

/// The line twin's column that names its document.
Column<QString> linkOf(const HistoryKind& kind, const TableDef& lines) {
    return in(lines.name, kind.number);
}

bool isDocument(const TableDef& table) {
    static const std::set<const TableDef*> documents = [] {
        std::set<const TableDef*> tables;
        for (const trade::DocumentKind& kind : trade::everyKind())
            tables.insert(kind.table);
        return tables;
    }();
    return documents.contains(&table);
}

void keep(std::map<QString, QString>& kept, const QString& number, const QString& why) {
    kept.emplace(number, why);
}

/// Live rows that hold a document of the live table by its number hold its twin alike: a return naming the slip its
/// goods went out on, a write-off settling it, a cashed cheque of a write-off, a serial number sold on it; and those
/// that hold it by another of its columns, as an allowance the slip by its invoice number.
void keepHeldByLive(Store& store, const HistoryKind& kind, const Query& due, std::map<QString, QString>& kept) {
    for (const trade::Hold* hold : trade::holdsOn(kind.live)) {
        if (hold->holder == &kind.live || hold->holdersOf)
            continue;
        const bool byNumber = hold->heldNumber.name == kind.number.name;
        if (!byNumber && !kind.header.column(hold->heldNumber.name))
            continue;
        const Column<QString> held = twinColumn(kind.header, hold->heldNumber);
        const Query named =
            byNumber ? due : from(kind.header).select({held}).where(oneOf(kind.number, due) && held != QString());
        store.forEach(from(*hold->holder)
                          .select({hold->names, hold->holderNumber})
                          .where(oneOf(hold->names, named) && hold->only),
                      [&](const Row& holder) {
                          const QString why =
                              QString("%1 %2 %3").arg(hold->holderCaption, holder[hold->holderNumber], hold->how);
                          if (byNumber)
                              return keep(kept, holder[hold->names], why);
                          store.forEach(from(kind.header)
                                            .select({kind.number})
                                            .where(oneOf(kind.number, due) && held == holder[hold->names]),
                                        [&](const Row& twin) { keep(kept, twin[kind.number], why); });
                      });
    }
}

/// A twin that names a live document as a live one would hold it: the slips and returns that a write-off carried
/// forward settled, the slip a carried-forward return names, the order a carried-forward slip shipped, whose shipped
/// quantities the orders' re-check counts from history too.
void keepNamingLive(Store& store, const HistoryKind& kind, const Query& due, std::map<QString, QString>& kept) {
    std::vector<std::pair<const TableDef*, const TableDef*>> tables{{&kind.live, &kind.header}};
    tables.insert(tables.end(), kind.lines.begin(), kind.lines.end());
    for (const auto& [live, twin] : tables) {
        const Column<QString> number = twin == &kind.header ? kind.number : linkOf(kind, *twin);
        for (const trade::Hold* hold : trade::holdsBy(*live)) {
            if (hold->held == live || hold->holdersOf || !isDocument(*hold->held) || !twin->column(hold->names.name))
                continue;
            const Column<QString> names = in(twin->name, hold->names);
            store.forEach(from(*twin)
                              .select({number, names})
                              .where(oneOf(number, due) && names != QString() &&
                                     oneOf(names, from(*hold->held).select({hold->heldNumber}))),
                          [&](const Row& row) {
                              keep(kept, row[number],
                                   QString("%1之%2 %3 仍在").arg(hold->how, hold->heldCaption, row[names]));
                          });
        }
    }
}

/// A twin among the holders that a live document, or one carried forward, finds from its own row: the write-offs that
/// spent of an advance, whose balance counts what they spent.
void keepHoldersOfLive(Store& store, const HistoryKind& kind, const Query& due, std::map<QString, QString>& kept) {
    for (const trade::Hold* hold : trade::holdsBy(kind.live)) {
        if (!hold->holdersOf || hold->held == &kind.live || !isDocument(*hold->held))
            continue;
        for (const TableDef* held : {hold->held, hold->carriedForward}) {
            if (!held)
                continue;
            for (const Row& heldRow : store.fetch(from(*held))) {
                const QString why =
                    QString("%1之%2 %3 仍在")
                        .arg(hold->how, hold->heldCaption, heldRow.value(hold->heldNumber.name).toText().trimmed());
                // The twin answers to the live table's columns, which the hold's rows are written in.
                store.forEach(from(kind.header, kind.live.name)
                                  .select({hold->holderNumber})
                                  .where(oneOf(hold->holderNumber, due) && hold->holdersOf(heldRow) && hold->only),
                              [&](const Row& holder) { keep(kept, holder[hold->holderNumber], why); });
            }
        }
    }
}

std::map<QString, QString> keptOf(Store& store, const HistoryKind& kind, const Date& last) {
    const Query due = dueNumbers(kind, last);
    std::map<QString, QString> kept;
    keepHeldByLive(store, kind, due, kept);
    keepNamingLive(store, kind, due, kept);
    keepHoldersOfLive(store, kind, due, kept);
    return kept;
}

QStringList deletable(Store& store, const HistoryKind& kind, const Date& last, const std::map<QString, QString>& kept) {
    QStringList numbers;
    store.forEach(dueNumbers(kind, last).orderBy({kind.number}), [&](const Row& row) {
        if (!kept.contains(row[kind.number]))
            numbers << row[kind.number];
    });
    numbers.removeDuplicates();
    return numbers;
}

/// Where the documents that go are many, they are named in parts that a statement can bind.
template <class Visit>
void inParts(const QStringList& numbers, Visit visit) {
    constexpr int most = 500;
    for (qsizetype start = 0; start < numbers.size(); start += most)
        visit(numbers.mid(start, most));
}

} // namespace

const std::vector<HistoryKind>& historyKinds() {
    static const std::vector<HistoryKind> kinds = [] {
        std::vector<HistoryKind> all;
        for (const trade::CarriedKind& carried : trade::carriedKinds()) {
            if (carried.countsFromHistory)
                continue;
            const TableDef& twin = *historyTwin(*carried.header);
            HistoryKind& kind = all.emplace_back(carried.choice, *carried.header, twin,
                                                 twinColumn(twin, carried.number), twinColumn(twin, carried.date));
            for (const TableDef* lines : carried.lines)
                kind.lines.emplace_back(lines, historyTwin(*lines));
        }
        return all;
    }();
    return kinds;
}

HistoryDeletion previewDeletion(Store& store, const HistoryKind& kind, const Date& last) {
    Transaction reading(store, Transaction::Mode::read);
    HistoryDeletion preview{.kind = &kind, .last = last};
    preview.kept = keptOf(store, kind, last);
    preview.deleted = deletable(store, kind, last, preview.kept);
    for (const auto& [live, twin] : kind.lines)
        inParts(preview.deleted, [&](const QStringList& part) {
            preview.lines += store.count(from(*twin).where(oneOf(linkOf(kind, *twin), part)));
        });
    reading.commit();
    return preview;
}

qint64 deleteHistory(Session& session, const HistoryDeletion& preview, const QString& program) {
    const HistoryKind& kind = *preview.kind;
    Store& store = session.store;
    qint64 documents = 0, lines = 0;
    {
        const Waiting waiting(session.prompter, kind.caption + "歷史資料刪除中,請稍後.........");
        Transaction transaction(store);
        const std::map<QString, QString> kept = keptOf(store, kind, preview.last);
        for (const QString& number : preview.deleted)
            if (const auto found = kept.find(number); found != kept.end())
                throw Refusal(QString("%1單號 %2 已由%3,無法刪除,請重新預覽").arg(kind.caption, number, found->second),
                              BoxKind::stop);
        if (deletable(store, kind, preview.last, kept) != preview.deleted)
            throw Refusal(kind.caption + "歷史資料已被其他使用者變更,請重新預覽", BoxKind::stop);
        inParts(preview.deleted, [&](const QStringList& part) {
            for (const auto& [live, twin] : kind.lines)
                lines += store.remove(*twin, oneOf(linkOf(kind, *twin), part));
            documents += store.remove(kind.header, oneOf(kind.number, part));
        });
        transaction.commit();
    }
    session.insertlog({.program = program,
                       .number = session.format(preview.last),
                       .command = "okbtn",
                       .phase = "歷史資料刪除",
                       .remark = QString("%1: 單據 %2 筆,明細 %3 筆,保留 %4 筆")
                                     .arg(kind.caption)
                                     .arg(documents)
                                     .arg(lines)
                                     .arg(preview.kept.size())});
    return documents;
}

std::optional<QDateTime> latestBackup(const Session& session) {
    const std::vector<Backup> backups = knownBackups(session);
    if (backups.empty())
        return std::nullopt;
    return backups.front().made;
}

} // namespace qnvex::app
