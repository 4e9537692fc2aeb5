#include "app/maintenance/history/deletion.h"

#include "app/maintenance/backup/backup.h"
#include "core/output/waiting.h"
#include "core/session/refusal.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashotra.h"
#include "schema/tables/cashotrb.h"
#include "schema/tables/cashout.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/hcashin.h"
#include "schema/tables/hcashotra.h"
#include "schema/tables/hcashotrb.h"
#include "schema/tables/hcashout.h"
#include "schema/tables/hcashtra.h"
#include "schema/tables/hcashtrb.h"
#include "schema/tables/hibitem.h"
#include "schema/tables/hinp.h"
#include "schema/tables/hinpback.h"
#include "schema/tables/hinsitem.h"
#include "schema/tables/hinstock.h"
#include "schema/tables/hipitem.h"
#include "schema/tables/hobitem.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/hopitembl.h"
#include "schema/tables/houtback.h"
#include "schema/tables/houtp.h"
#include "schema/tables/hsmop.h"
#include "schema/tables/hsmpitemg.h"
#include "schema/tables/hsmpitemp.h"
#include "schema/tables/htran.h"
#include "schema/tables/htritem.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/opitembl.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemg.h"
#include "schema/tables/smpitemp.h"
#include "schema/tables/tran.h"
#include "schema/tables/tritem.h"
#include "trade/document/every_kind.h"
#include "trade/document/holds.h"

namespace qnvex::app {

const std::vector<HistoryKind>& historyKinds() {
    static const std::vector<HistoryKind> kinds{
        {"銷貨",
         outp::table,
         houtp::table,
         houtp::tradeno,
         houtp::tradedate,
         {{&opitem::table, &hopitem::table}, {&opitembl::table, &hopitembl::table}}},
        {"銷退",
         outback::table,
         houtback::table,
         houtback::tradeno,
         houtback::tradedate,
         {{&obitem::table, &hobitem::table}}},
        {"進貨", inp::table, hinp::table, hinp::tradeno, hinp::tradedate, {{&ipitem::table, &hipitem::table}}},
        {"進退",
         inpback::table,
         hinpback::table,
         hinpback::tradeno,
         hinpback::tradedate,
         {{&ibitem::table, &hibitem::table}}},
        {"領料",
         smop::table,
         hsmop::table,
         hsmop::smopno,
         hsmop::datadate,
         {{&smpitemg::table, &hsmpitemg::table}, {&smpitemp::table, &hsmpitemp::table}}},
        {"入庫",
         instock::table,
         hinstock::table,
         hinstock::itradeno,
         hinstock::datadate,
         {{&insitem::table, &hinsitem::table}}},
        {"調撥", tran::table, htran::table, htran::tradeno, htran::tradedate, {{&tritem::table, &htritem::table}}},
        {"應收沖帳",
         cashin::table,
         hcashin::table,
         hcashin::cashino,
         hcashin::datadate,
         {{&cashtra::table, &hcashtra::table}, {&cashtrb::table, &hcashtrb::table}}},
        {"應付沖帳",
         cashout::table,
         hcashout::table,
         hcashout::cashino,
         hcashout::datadate,
         {{&cashotra::table, &hcashotra::table}, {&cashotrb::table, &hcashotrb::table}}},
    };
    return kinds;
}

namespace {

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
/// goods went out on, a write-off settling it, a cashed cheque of a write-off, a serial number sold on it.
void keepHeldByLive(Store& store, const HistoryKind& kind, const Query& due, std::map<QString, QString>& kept) {
    for (const trade::Hold* hold : trade::holdsOn(kind.live)) {
        if (hold->holder == &kind.live || hold->holdersOf)
            continue;
        store.forEach(
            from(*hold->holder).select({hold->names, hold->holderNumber}).where(oneOf(hold->names, due) && hold->only),
            [&](const Row& holder) {
                keep(kept, holder[hold->names],
                     QString("%1 %2 %3").arg(hold->holderCaption, holder[hold->holderNumber], hold->how));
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

/// What a carried-forward write-off spent of advances, the balance of advances still counts.
void keepSpentAdvances(Store& store, const HistoryKind& kind, const Query& due, std::map<QString, QString>& kept) {
    if (&kind.header != &hcashin::table && &kind.header != &hcashout::table)
        return;
    const auto spent = in(kind.header.name, hcashin::prepay);
    const QString advance = &kind.header == &hcashin::table ? "預收款" : "預付款";
    store.forEach(from(kind.header).select({kind.number}).where(oneOf(kind.number, due) && spent != Decimal()),
                  [&](const Row& row) { keep(kept, row[kind.number], "已沖" + advance + ",其餘額仍計入此單"); });
}

std::map<QString, QString> keptOf(Store& store, const HistoryKind& kind, const Date& last) {
    const Query due = dueNumbers(kind, last);
    std::map<QString, QString> kept;
    keepHeldByLive(store, kind, due, kept);
    keepNamingLive(store, kind, due, kept);
    keepSpentAdvances(store, kind, due, kept);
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
