/*
 * Plans which documents can leave the live tables, shows the plan as a preview, and moves what
 * that preview marked. Documents are nodes of a graph keyed by header table and number; linked
 * ones share a root and move or stay together. The run plans again, groups the marked rows by
 * root, packs whole groups into batches, and reads, links and judges each batch afresh in its own
 * transaction before moving it. One set of stock openings and one tally pass through the batches.
 * A batch that fails ends the run, with the earlier ones stored.
 */
#include "trade/carry_forward/carry_forward.h"

#include "core/session/refusal.h"
#include "core/settings/system.h"
#include "schema/catalogue.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashout.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/instock.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/smop.h"
#include "schema/tables/tran.h"
#include "schema/tables/upob.h"
#include "schema/tables/upoi.h"
#include "trade/carry_forward/carrying.h"
#include "trade/kinds/every_kind.h"

#include <map>
#include <set>

namespace qnvex::trade {

using namespace carrying;

// Called by the preview and again by the run, since the closing date can change between the two.
void refuseCarryDay(Session& session, Date until) {
    if (until.isEmpty())
        throw Refusal("請輸入結轉日期");
    const Date closing = session.settings[setting::closingDate];
    if (closing.isEmpty())
        throw Refusal("未設定系統關帳日,不可結轉,請先於 維護→系統參數設定 之 [20]系統關帳日 設定");
    // The closing date itself is allowed: with a closing date of 31 March, 31 March passes and 1
    // April is refused.
    if (until > closing)
        throw Refusal("結轉日期不可大於系統關帳日 " + session.format(closing));
}

namespace {

/// The first kind of each header table saves its documents; the others are other layouts of the same.
const std::vector<DocumentKind>& kinds() {
    // Built on the first call and kept until the program ends. `kindOf` hands out pointers into
    // this vector, so it must not change afterwards.
    static const std::vector<DocumentKind> all = everyKind();
    return all;
}

} // namespace

namespace carrying {

const DocumentKind* kindOf(const TableDef& table) {
    // Tables are compared by address, so a copy of a `TableDef` finds nothing. The first kind that
    // has the table as its header or among its lines wins, which makes the order of `everyKind`
    // matter where several kinds share a table.
    for (const DocumentKind& kind : kinds()) {
        if (kind.table == &table)
            return &kind;
        for (const auto& part : kind.lineTables())
            if (part.table.table == &table)
                return &kind;
    }
    return nullptr;
}

std::vector<const TableDef*> tablesOf(const DocumentKind& kind) {
    std::vector<const TableDef*> tables{kind.table};
    // A table that serves several parts of a kind is listed once, so that its rows are not read or
    // moved twice.
    for (const auto& part : kind.lineTables())
        if (std::ranges::find(tables, part.table.table) == tables.end())
            tables.push_back(part.table.table);
    return tables;
}

std::vector<const TableDef*> movedTables(const DocumentKind& kind) {
    std::vector<const TableDef*> tables = tablesOf(kind);
    // Erasing keeps the order of the rest, so a header that has a twin stays first.
    std::erase_if(tables, [](const TableDef* table) { return !historyTwin(*table); });
    return tables;
}

const CarriedKind* carriedKindOf(const TableDef& header) {
    for (const CarriedKind& kind : carriedKinds())
        if (kind.header == &header)
            return &kind;
    return nullptr;
}

Term numberIn(const TableDef& table, const DocumentKind& kind) {
    return in(table.name, kind.number);
}

QString captionOf(const TableDef& header) {
    if (const DocumentKind* kind = kindOf(header))
        return kind->documentName;
    return header.name.toString();
}

std::vector<QStringList> inParts(const QStringList& numbers) {
    std::vector<QStringList> parts;
    // 1200 numbers give parts of 500, 500 and 200. An empty list gives no parts, so a caller
    // looping over them sends no statement.
    for (qsizetype first = 0; first < numbers.size(); first += documentsPerRead)
        parts.push_back(numbers.mid(first, documentsPerRead));
    return parts;
}

} // namespace carrying

const std::vector<CarriedKind>& carriedKinds() {
    static const std::vector<CarriedKind> kinds = [] {
        std::vector<CarriedKind> all{
            {&outp::table, "銷貨"},
            {&outback::table, "銷退"},
            {&inp::table, "進貨"},
            {&inpback::table, "進退"},
            {&smop::table, "領料"},
            {&instock::table, "入庫"},
            {&tran::table, "調撥"},
            {&cashin::table, "應收沖帳"},
            {&cashout::table, "應付沖帳"},
            {.header = &cabinet::table, .choice = "寄售上櫃", .countsFromHistory = true},
            {.header = &upob::table, .choice = "寄櫃退貨", .countsFromHistory = true},
            {.header = &upoi::table, .choice = "寄售銷貨", .countsFromHistory = true},
            {.header = &ctmgchk::table, .choice = "寄售盤點", .countsFromHistory = true},
        };
        for (CarriedKind& kind : all) {
            // Dereferenced unchecked: a header added to the list above must belong to a kind that
            // `everyKind` returns.
            const DocumentKind& document = *kindOf(*kind.header);
            kind.caption = document.documentName;
            kind.number = document.number;
            kind.date = document.date;
            for (const TableDef* table : movedTables(document))
                if (table != kind.header)
                    kind.lines.push_back(table);
        }
        return all;
    }();
    return kinds;
}

WorkTable previewCarryForward(Session& session, const CarryForwardCriteria& criteria) {
    refuseCarryDay(session, criteria.until);
    std::map<Key, Row> examined;
    // One read transaction spans all the reads of the plan; the reasons and the rows below are
    // worked out from the graph in memory.
    Transaction reading(session.store, Transaction::Mode::read);
    Graph graph = planned(session, criteria, examined);
    reading.commit();
    const std::map<Key, QString> why = staying(graph);
    WorkTable preview({carried::caption, carried::number, carried::date, carried::partner, carried::moves, carried::why,
                       carried::table});
    // The nodes are sorted by table name and then number, so the outer loop is what puts the kinds
    // in the order of the criteria.
    for (const TableDef* table : criteria.kinds)
        for (const auto& [key, node] : graph.nodes) {
            // Documents reached only through a link are nodes as well, there to explain why others
            // stay, and get no row of their own.
            if (!node.candidate || key.first != table->name.toString())
                continue;
            const auto found = why.find(key);
            preview.append()
                .set(carried::caption, node.caption)
                .set(carried::number, node.number)
                .set(carried::date, node.date)
                .set(carried::partner, node.partner)
                .set(carried::moves, found == why.end() ? carried::yes : carried::no)
                .set(carried::why, found == why.end() ? QString() : found->second)
                .set(carried::table, key.first);
        }
    return preview;
}

namespace {

/// The documents of the groups, by header table.
std::map<QString, QStringList> numbersOf(const std::vector<std::vector<Key>>& groups) {
    std::map<QString, QStringList> numbers;
    for (const std::vector<Key>& group : groups)
        for (const auto& [table, number] : group)
            numbers[table] << number;
    return numbers;
}

/// The groups of documents that move together, in the preview's order, each whole.
std::vector<std::vector<Key>> movingGroups(Graph& graph, const WorkTable& preview) {
    // `groups` is sorted by key, so `order` remembers the sequence in which the preview first
    // shows each group.
    std::map<Key, std::vector<Key>> groups;
    std::vector<Key> order;
    for (const Row& row : preview) {
        if (row[carried::moves] != carried::yes)
            continue;
        const Key key{row[carried::table], row[carried::number]};
        // A previewed document that the new plan no longer has becomes its own root and so a group
        // of one, which the batch then finds missing and leaves.
        const Key root = graph.root(key);
        if (!groups.contains(root))
            order.push_back(root);
        groups[root].push_back(key);
    }
    std::vector<std::vector<Key>> result;
    for (const Key& root : order)
        result.push_back(groups[root]);
    return result;
}

/// Moves a batch of groups in a transaction of its own, each that has stayed as it was previewed, and writes or adds to
/// the openings for them; returns how many documents moved, and notes in `done` the rest and the openings once stored.
int carryBatch(Session& session, Date until, const std::vector<std::vector<Key>>& batch, StockOpenings& stockOpenings,
               CarriedForward& done) {
    Store& store = session.store;
    Transaction transaction(store);
    // The batch is looked at again as the store is now: a group moves only as it was previewed, whole.
    std::map<QString, QStringList> previewed;
    // Gathered by table, so that the headers of a table and what keeps them are asked for together
    // and not document by document.
    for (const std::vector<Key>& group : batch)
        for (const auto& [table, number] : group)
            previewed[table] << number;
    std::map<Key, Row> again;
    Graph now;
    for (const auto& [table, numbers] : previewed) {
        const DocumentKind& kind = *kindOf(*findTable(table));
        std::map<QString, Row> headers;
        for (const Row& header : store.fetch(from(*kind.table).where(oneOf(kind.number, numbers))))
            headers.emplace(header[kind.number].trimmed(), header);
        const std::map<QString, QString> kept = keptWhereTheyAre(session, kind, numbers);
        for (const QString& number : numbers) {
            const Key key{table, number};
            const auto header = headers.find(number.trimmed());
            // The node is made even for a header that is gone, so that its reason spoils the group
            // it was previewed in.
            Node& node = now.nodes[key] = {.number = number, .candidate = true};
            if (header == headers.end() || header->second[kind.date] > until)
                node.blocked = "已刪除或變更";
            else {
                node.blocked = blockedOf(kind, header->second, kept);
                again.emplace(key, header->second);
            }
        }
    }
    // Linking can add documents from outside the batch, which come in with a reason to stay. A
    // group that has gained such a link since the preview is therefore spoilt below.
    link(store, now, again);
    // Roots are read only after linking, because each join can change them.
    std::set<Key> spoilt;
    for (const auto& [key, node] : now.nodes)
        if (!node.blocked.isEmpty())
            spoilt.insert(now.root(key));
    std::vector<std::vector<Key>> moving;
    QStringList changed;
    // One spoilt document leaves its whole group behind, while the other groups of the batch still
    // move.
    for (const std::vector<Key>& group : batch)
        if (std::ranges::none_of(group, [&](const Key& key) { return spoilt.contains(now.root(key)); }))
            moving.push_back(group);
        else
            for (const Key& key : group)
                changed << key.second;
    // What the documents leave in stock and points is worked out before the loop that moves them,
    // since `move` takes their rows out of the live tables.
    const std::map<QString, QStringList> numbers = numbersOf(moving);
    Left left;
    addLeft(session, numbers, left);
    const std::map<QString, Decimal> points = pointsLeft(store, numbers);
    for (const auto& group : moving)
        for (const Key& key : group)
            move(store, *kindOf(*findTable(key.first)), key.second);
    // Of what is done, only once it is stored.
    std::set<QString> openings, pointsOpenings;
    stockOpenings.add(left, openings);
    writePointsOpenings(session, until, points, pointsOpenings);
    transaction.commit();
    // An opening that several batches add to is already in the set and is listed once.
    done.openings.merge(openings);
    done.pointsOpenings.merge(pointsOpenings);
    done.changedMeanwhile << changed;
    int moved = 0;
    // Counts documents, not groups; 0 when every group of the batch had changed.
    for (const auto& group : moving)
        moved += int(group.size());
    return moved;
}

void logOpenings(Session& session, Date until, const QString& program, const CarriedForward& done) {
    QStringList openings(done.openings.begin(), done.openings.end());
    openings.append(QStringList(done.pointsOpenings.begin(), done.pointsOpenings.end()));
    if (!openings.isEmpty())
        session.insertlog({.program = program,
                           .number = session.format(until),
                           .command = "okbtn",
                           .phase = "結轉期初",
                           .remark = openings.join(",")});
}

/// A batch that failed is undone whole, and the batches before stay carried forward: says how far it went, and that a
/// carry-forward of the same day goes on from there, since the preview lists only what is still live.
Refusal stopped(Session& session, Date until, const QString& program, const Error& failure,
                const CarriedForward& done) {
    // The openings of the stored batches are logged here too, as the run ends before its usual
    // closing log.
    logOpenings(session, until, program, done);
    const QString said = done.documents == 0
                             ? QString("未結轉任何單據")
                             : QString("已結轉 %1 批共 %2 筆,其後之單據未結轉;重新預視並執行結轉,即自未結轉之單據繼續")
                                   .arg(done.batches)
                                   .arg(done.documents);
    session.insertlog(
        {.program = program, .number = session.format(until), .command = "okbtn", .phase = "結轉中止", .remark = said});
    // Returned for the caller to throw, with the failure's own message first and how far the run
    // went after it.
    return Refusal(failure.message() + "\n" + said, BoxKind::stop);
}

} // namespace

CarriedForward carryForward(Session& session, const CarryForwardCriteria& criteria, const WorkTable& preview,
                            const QString& program) {
    refuseCarryDay(session, criteria.until);
    constexpr size_t documentsPerCommit = 500;
    Store& store = session.store;
    std::map<Key, Row> examined;
    Graph graph;
    {
        // The block ends the reading transaction before the batches open theirs.
        Transaction reading(store, Transaction::Mode::read);
        graph = planned(session, criteria, examined);
        reading.commit();
    }
    const std::vector<std::vector<Key>> groups = movingGroups(graph, preview);
    // Comes before the first batch, so a refusal here leaves nothing half carried forward.
    refuseUnfinishable(session, criteria.until, numbersOf(groups));
    CarriedForward done;
    // Keeps what it has read of each warehouse's openings from batch to batch. After a batch is
    // undone that memory may no longer match the store, so it must not serve another batch; the
    // throw below sees to that.
    StockOpenings openings(session, criteria.until);
    for (size_t first = 0; first < groups.size();) {
        std::vector<std::vector<Key>> batch;
        size_t count = 0;
        // Groups of 300, 150 and 100 make a batch of 450 and then one of 100, since 550 would pass
        // the limit. A group of 700 still goes, alone, because an empty batch takes any group;
        // this also keeps the outer loop advancing.
        while (first < groups.size() && (batch.empty() || count + groups[first].size() <= documentsPerCommit)) {
            count += groups[first].size();
            batch.push_back(groups[first++]);
        }
        int moved = 0;
        try {
            moved = carryBatch(session, criteria.until, batch, openings, done);
        } catch (const Error& failure) {
            throw stopped(session, criteria.until, program, failure, done);
        }
        // Added only after the batch is stored, so that `stopped` reports just the batches before
        // the failed one.
        done.documents += moved;
        ++done.batches;
        session.insertlog({.program = program,
                           .number = session.format(criteria.until),
                           .command = "okbtn",
                           .phase = "單據結轉",
                           .remark = QString("第%1批 結轉 %2 筆").arg(done.batches).arg(moved)});
    }
    logOpenings(session, criteria.until, program, done);
    return done;
}

} // namespace qnvex::trade
