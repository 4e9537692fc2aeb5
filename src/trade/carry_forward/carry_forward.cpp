#include "trade/carry_forward/carry_forward.h"

#include "core/numbering/numbering.h"
#include "core/session/refusal.h"
#include "core/settings/system.h"
#include "schema/catalogue.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashout.h"
#include "schema/tables/checkin.h"
#include "schema/tables/goods.h"
#include "schema/tables/hipitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/instock.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/tables/smop.h"
#include "schema/tables/tran.h"
#include "trade/amounts/cost.h"
#include "trade/document/every_kind.h"
#include "trade/document/holds.h"
#include "trade/movements/movements.h"
#include "trade/posting/policies.h"
#include "trade/posting/posting.h"
#include "trade/settlement/ledger.h"
#include "trade/settlement/points.h"

#include <deque>
#include <map>
#include <set>

namespace qnvex::trade {

void refuseCarryDay(Session& session, Date until) {
    if (until.isEmpty())
        throw Refusal("請輸入結轉日期");
    const Date closing = session.settings[setting::closingDate];
    if (closing.isEmpty())
        throw Refusal("未設定系統關帳日,不可結轉,請先於 維護→系統參數設定 之 [20]系統關帳日 設定");
    if (until > closing)
        throw Refusal("結轉日期不可大於系統關帳日 " + session.format(closing));
}

namespace {

/// The first kind of each header table saves its documents; the others are other layouts of the same.
const std::vector<DocumentKind>& kinds() {
    static const std::vector<DocumentKind> all = everyKind();
    return all;
}

const DocumentKind* kindOf(const TableDef& table) {
    for (const DocumentKind& kind : kinds()) {
        if (kind.table == &table)
            return &kind;
        for (const auto& part : kind.lineTables())
            if (part.table.table == &table)
                return &kind;
    }
    return nullptr;
}

/// The tables of a document: its header, then its line tables.
std::vector<const TableDef*> tablesOf(const DocumentKind& kind) {
    std::vector<const TableDef*> tables{kind.table};
    for (const auto& part : kind.lineTables())
        if (std::ranges::find(tables, part.table.table) == tables.end())
            tables.push_back(part.table.table);
    return tables;
}

/// The tables of a document that move into their twins, the header first: all but the cheques, which stay in their
/// register.
std::vector<const TableDef*> movedTables(const DocumentKind& kind) {
    std::vector<const TableDef*> tables = tablesOf(kind);
    std::erase_if(tables, [](const TableDef* table) { return !historyTwin(*table); });
    return tables;
}

} // namespace

const std::vector<CarriedKind>& carriedKinds() {
    static const std::vector<CarriedKind> kinds = [] {
        std::vector<CarriedKind> all{
            {&outp::table, "銷貨", "銷貨單"},        {&outback::table, "銷退", "銷退單"},
            {&inp::table, "進貨", "進貨單"},         {&inpback::table, "進退", "進退單"},
            {&smop::table, "領料", "領料單"},        {&instock::table, "入庫", "入庫單"},
            {&tran::table, "調撥", "調撥單"},        {&cashin::table, "應收沖帳", "收款單"},
            {&cashout::table, "應付沖帳", "付款單"},
        };
        for (CarriedKind& kind : all) {
            const DocumentKind& document = *kindOf(*kind.header);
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

namespace {

const CarriedKind* carriedKindOf(const TableDef& header) {
    for (const CarriedKind& kind : carriedKinds())
        if (kind.header == &header)
            return &kind;
    return nullptr;
}

/// A column of the lines that names the header's number: the same name.
Term numberIn(const TableDef& table, const DocumentKind& kind) {
    return in(table.name, kind.number);
}

using Key = std::pair<QString, QString>; // header table, number

/// The state of a cheque that the bank has paid.
constexpr int cashedCheque = 2;

struct Node {
    QString caption;
    QString number;
    Date date;
    QString partner;
    bool candidate = false;
    /// Why it cannot move, where it cannot.
    QString blocked;
};

struct Graph {
    std::map<Key, Node> nodes;
    std::map<Key, Key> parent;

    Key root(const Key& key) {
        auto found = parent.find(key);
        if (found == parent.end())
            return parent[key] = key;
        if (found->second == key)
            return key;
        return found->second = root(found->second);
    }
    /// Each document's links, to say which of them keeps it.
    std::map<Key, std::vector<Key>> links;

    void join(const Key& a, const Key& b) {
        parent[root(a)] = root(b);
        links[a].push_back(b);
        links[b].push_back(a);
    }
};

QString captionOf(const TableDef& header) {
    if (const CarriedKind* kind = carriedKindOf(header))
        return kind->caption;
    return header.name.toString();
}

/// What keeps a document where it is, whatever it is linked with.
QString blockedOf(Store& store, const DocumentKind& kind, const Row& header) {
    const QString number = header[kind.number];
    for (const TableDef* table : tablesOf(kind)) {
        if (historyTwin(*table))
            continue;
        const Condition own = numberIn(*table, kind) == number;
        // The register keeps a write-off's cheques, which stay there once cashed; one still to be cashed keeps its
        // write-off live, where the register's cashing finds it.
        if (table == &receivables().cheques || table == &payables().cheques) {
            if (store.any(from(*table).where(own && in(table->name, checkin::outchk) != cashedCheque)))
                return "票據未兌現";
        } else if (store.any(from(*table).where(own)))
            return QString("明細 %1 無歷史資料表").arg(table->name.toString());
    }
    if (kind.keepsBalance && header.has(outp::unpay.name) && header.value(outp::unpay.name).toDecimal() != 0)
        return header.value(outp::moneypay.name).toDecimal() != 0 ? "部分沖帳" : "未沖帳";
    for (const Ledger* ledger : {&receivables(), &payables()})
        if (kind.table == &ledger->returns && header.value(outback::tamount.name).toDecimal() != 0 &&
            header.value(outback::paymark.name).toDecimal() != 2)
            return "未沖帳";
    if (kind.table == &outp::table) {
        if (header[outp::stmark] == 1 && (!header[outp::upno].isEmpty() || !header[outp::ctmgkno].isEmpty()))
            return "寄售單據產生之銷貨單,隨其原單據";
        if (header[outp::totcomm] != 0)
            return "有佣金分攤,歷史資料表無佣金欄位";
    }
    return {};
}

/// An order has no twin and stays live. Once it is closed, or every line of it has shipped all that it ordered, nothing
/// more moves on it, so a document whose lines moved it moves without it: the order's re-checks count the moved lines
/// from the twins, and its holds refuse to delete or change it under them as under live ones.
bool orderDone(Store& store, const TableDef& order, const QString& number) {
    if (&order == &salc::table)
        return store.any(from(salc::table).where(salc::salcno == number && salc::clsmark == "Y")) ||
               !store.any(
                   from(sitem::table)
                       .where(sitem::salcno == number && sitem::shipqty < sitem::tradeqty && sitem::clsmark != "Y"));
    if (&order == &po::table)
        return store.any(from(po::table).where(po::pono == number && po::clsmark == 1)) ||
               !store.any(
                   from(pitem::table)
                       .where(pitem::pono == number && pitem::shipqty < pitem::tradeqty && pitem::clsmark != "Y"));
    return false;
}

Condition holdersOf(const Hold& hold, const Row& held) {
    return (hold.holdersOf ? hold.holdersOf(held) : hold.names == held[hold.heldNumber]) && hold.only;
}

/// The document that a holding row belongs to, and a node for it where there is none yet.
Key holderOf(Graph& graph, const Hold& hold, const Row& row) {
    if (const DocumentKind* kind = kindOf(*hold.holder)) {
        const QString number =
            row.has(kind->number.name) ? row.value(kind->number.name).toText() : row[hold.holderNumber];
        const Key key{kind->table->name.toString(), number};
        if (!graph.nodes.contains(key))
            graph.nodes[key] = {.caption = captionOf(*kind->table),
                                .number = number,
                                .blocked = carriedKindOf(*kind->table) ? "不在結轉條件內" : "無歷史資料表"};
        return key;
    }
    const Key key{hold.holder->name.toString(), row[hold.holderNumber]};
    if (!graph.nodes.contains(key))
        graph.nodes[key] = {.caption = hold.holderCaption, .number = row[hold.holderNumber], .blocked = "無歷史資料表"};
    return key;
}

/// Links each examined document with what holds it and what it holds, through the one declaration of holds.
void link(Store& store, Graph& graph, const std::map<Key, Row>& examined) {
    std::map<const TableDef*, std::vector<Key>> byTable;
    for (const auto& [key, header] : examined)
        byTable[findTable(key.first)].push_back(key);
    for (const auto& [table, keys] : byTable) {
        const DocumentKind& kind = *kindOf(*table);
        for (const Key& key : keys) {
            const Row& header = examined.at(key);
            // What holds it.
            for (const Hold* hold : holdsOn(*table)) {
                if (hold->carriedWithout || (!hold->holdersOf && header[hold->heldNumber].isEmpty()))
                    continue;
                // A record that is no document and names the document in history as well, as a serial number its
                // slips, stays where it is and goes on naming the document carried forward.
                if (hold->carriedForward && !kindOf(*hold->holder))
                    continue;
                for (const Row& row : store.fetch(from(*hold->holder).where(holdersOf(*hold, header))))
                    if (const Key holder = holderOf(graph, *hold, row); holder != key)
                        graph.join(key, holder);
            }
            // What it holds: documents only, for a master that it names stays as it is.
            for (const TableDef* part : tablesOf(kind))
                for (const Hold* hold : holdsBy(*part)) {
                    const DocumentKind* held = kindOf(*hold->held);
                    if (hold->holdersOf || !held || held == &kind || held->table != hold->held)
                        continue;
                    const Condition naming = numberIn(*part, kind) == key.second && hold->names != "" && hold->only;
                    for (const Row& row : store.fetch(from(*part).where(naming))) {
                        const QString number = row[hold->names];
                        const Key heldKey{held->table->name.toString(), number};
                        if (!graph.nodes.contains(heldKey) && orderDone(store, *held->table, number))
                            continue;
                        if (!graph.nodes.contains(heldKey))
                            graph.nodes[heldKey] = {.caption = hold->heldCaption,
                                                    .number = number,
                                                    .blocked = carriedKindOf(*held->table) ? "不在結轉條件內"
                                                                                           : "無歷史資料表"};
                        graph.join(key, heldKey);
                    }
                }
        }
    }
    // What a document holds that is found from the held row, as the advances that a write-off spent: each held row
    // once, with the examined documents among its holders.
    std::set<const Hold*> seen;
    for (const auto& [table, keys] : byTable)
        for (const TableDef* part : tablesOf(*kindOf(*table)))
            for (const Hold* hold : holdsBy(*part)) {
                const DocumentKind* held = kindOf(*hold->held);
                if (!hold->holdersOf || !held || held == kindOf(*table) || !seen.insert(hold).second)
                    continue;
                for (const Row& heldRow : store.fetch(from(*hold->held))) {
                    const QString number = heldRow.value(held->number.name).toText();
                    for (const Row& row : store.fetch(from(*hold->holder).where(holdersOf(*hold, heldRow)))) {
                        const Key holder = holderOf(graph, *hold, row);
                        if (!examined.contains(holder))
                            continue;
                        const Key heldKey{held->table->name.toString(), number};
                        if (!graph.nodes.contains(heldKey))
                            graph.nodes[heldKey] = {
                                .caption = hold->heldCaption, .number = number, .blocked = "無歷史資料表"};
                        graph.join(holder, heldKey);
                    }
                }
            }
}

Condition partnerWithin(const DocumentKind& kind, const CarryForwardCriteria& criteria) {
    if (!kind.partner)
        return {};
    return within(kind.partner->column, criteria.fromPartner, criteria.toPartner);
}

/// The documents that the criteria take, and what links them.
Graph planned(Store& store, const CarryForwardCriteria& criteria, std::map<Key, Row>& examined) {
    Graph graph;
    for (const TableDef* table : criteria.kinds) {
        const DocumentKind& kind = *kindOf(*table);
        const Query headers =
            from(*table).where(kind.date <= criteria.until && partnerWithin(kind, criteria)).orderBy({kind.number});
        for (const Row& header : store.fetch(headers)) {
            // The openings of the day itself are what a carry-forward of that day adds to.
            if (header.has(inp::hmark.name) && header.value(inp::hmark.name).toDecimal() == 1 &&
                header[kind.date] == criteria.until)
                continue;
            const Key key{table->name.toString(), header[kind.number]};
            graph.nodes[key] = {.caption = captionOf(*table),
                                .number = key.second,
                                .date = header[kind.date],
                                .partner = kind.partner ? header[kind.partner->column] : QString(),
                                .candidate = true,
                                .blocked = blockedOf(store, kind, header)};
            examined.emplace(key, header);
        }
    }
    link(store, graph, examined);
    return graph;
}

/// Why each document of a group stays: its own reason, or that of the nearest document linked with it that cannot
/// move.
std::map<Key, QString> staying(Graph& graph) {
    std::map<Key, Key> nearest;
    std::deque<Key> reached;
    for (const auto& [key, node] : graph.nodes)
        if (!node.blocked.isEmpty()) {
            nearest.emplace(key, key);
            reached.push_back(key);
        }
    for (; !reached.empty(); reached.pop_front())
        for (const Key& next : graph.links[reached.front()])
            if (nearest.emplace(next, nearest.at(reached.front())).second)
                reached.push_back(next);
    std::map<Key, QString> why;
    for (const auto& [key, node] : graph.nodes) {
        if (!node.candidate)
            continue;
        if (!node.blocked.isEmpty())
            why[key] = node.blocked;
        else if (const auto found = nearest.find(key); found != nearest.end()) {
            const Node& blocker = graph.nodes.at(found->second);
            why[key] = QString("與%1 %2 相關,其%3").arg(blocker.caption, blocker.number, blocker.blocked);
        }
    }
    return why;
}

} // namespace

WorkTable previewCarryForward(Session& session, const CarryForwardCriteria& criteria) {
    refuseCarryDay(session, criteria.until);
    std::map<Key, Row> examined;
    Transaction reading(session.store, Transaction::Mode::read);
    Graph graph = planned(session.store, criteria, examined);
    reading.commit();
    const std::map<Key, QString> why = staying(graph);
    WorkTable preview({carried::caption, carried::number, carried::date, carried::partner, carried::moves, carried::why,
                       carried::table});
    for (const TableDef* table : criteria.kinds)
        for (const auto& [key, node] : graph.nodes) {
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

/// What the moved documents left in stock, by warehouse, goods and lot, as the stock re-total counts their lines.
using Left = std::map<QString, std::map<std::pair<QString, QString>, Decimal>>;

void addLeft(Session& session, const std::map<QString, QStringList>& numbers, Left& left) {
    for (const MovementQuery& query : movementQueries(session.settings, MovementProfile::retotal)) {
        const MovementSource& source = query.source;
        const auto moved = numbers.find(source.header.name.toString());
        if (moved == numbers.end())
            continue;
        const Term lot = source.lines.column(moved::lotno.name) ? Term(in(source.lines.name, moved::lotno)) : Term("");
        const Query lines = query.lines
                                .select({{moved::stno, source.warehouse},
                                         {moved::goodno, source.goods()},
                                         {moved::lotno, lot},
                                         {moved::tradeqty, source.quantity}})
                                .where(oneOf(in(source.lines.name, source.number), moved->second));
        for (const Row& row : session.store.fetch(lines))
            left[row[moved::stno]][{row[moved::goodno], row[moved::lotno]}] += source.sign * row[moved::tradeqty];
    }
}

/// Adds what was left to the opening receiving slip of each warehouse on the day, writing one where there is none.
void writeOpenings(Session& session, Date until, const Left& left, QStringList& openings) {
    Store& store = session.store;
    const PostingPolicy receiving = policies::receiving();
    for (const auto& [warehouse, items] : left) {
        if (std::ranges::all_of(items, [](const auto& item) { return item.second == 0; }))
            continue;
        Row header = store.firstOrBlank(
            from(inp::table).where(inp::hmark == 1 && inp::stno == warehouse && inp::tradedate == until));
        if (header[inp::tradeno].isEmpty()) {
            header = Row(inp::table);
            header.set(inp::tradeno, Numbering(session, Numbered::receiving).take(until))
                .set(inp::tradedate, until)
                .set(inp::stno, warehouse)
                .set(inp::hmark, 1)
                .set(inp::clsmark, "Y")
                .set(inp::remark, "單據結轉期初");
            store.insert(inp::table, header);
        }
        const QString number = header[inp::tradeno];
        if (!openings.contains(number))
            openings << number;
        WorkTable lines = store.fetch(from(ipitem::table).where(ipitem::tradeno == number));
        Decimal lineNo = 0;
        for (const Row& line : lines)
            lineNo = std::max(lineNo, line[ipitem::line_no]);
        for (const auto& [place, quantity] : items) {
            if (quantity == 0)
                continue;
            const auto& [goodsCode, lot] = place;
            const auto same = std::ranges::find_if(lines, [&](const Row& line) {
                return line[ipitem::goodno] == goodsCode && line[ipitem::lotno] == lot;
            });
            if (same != lines.end()) {
                Row changed = *same;
                changed.set(ipitem::tradeqty, (*same)[ipitem::tradeqty] + quantity);
                store.update(ipitem::table, *same, changed);
                continue;
            }
            const Row item = store.firstOrBlank(from(goods::table).where(goods::goodno == goodsCode));
            Row line(ipitem::table);
            line.set(ipitem::tradeno, number)
                .set(ipitem::line_no, lineNo += 1)
                .set(ipitem::tradedate, until)
                .set(ipitem::goodno, goodsCode)
                .set(ipitem::lotno, lot)
                .set(ipitem::unit, item[goods::unit])
                .set(ipitem::tradeqty, quantity)
                .set(ipitem::saleprice, item.value(stockValueCost(session.settings).name))
                .set(ipitem::hmark, 1);
            // As the posting would have recorded it, so that an edit or a delete undoes what the line stands for.
            line.set(postedColumn, int(postedBy(session.settings, receiving, header, line).toInt()));
            store.insert(ipitem::table, line);
        }
    }
}

/// What the moved sales slips and returns did to each points customer's balance, as the points re-total counts them.
std::map<QString, Decimal> pointsLeft(Store& store, const std::map<QString, QStringList>& numbers) {
    const auto moved = [&](const TableDef& table, const Column<QString>& number) {
        const auto found = numbers.find(table.name.toString());
        return found == numbers.end() ? Condition::never() : oneOf(number, found->second);
    };
    std::map<QString, Decimal> left;
    if (!numbers.contains(outp::table.name.toString()) && !numbers.contains(outback::table.name.toString()))
        return left;
    for (const PointsEntry& entry :
         pointsEntries(store, moved(outp::table, outp::tradeno), moved(outback::table, outback::tradeno)))
        left[entry.holder] += entry.points.net();
    return left;
}

/// Adds what was left of each customer's points to its opening sales slip of the day, which has no lines and no
/// amounts and earns, or spends, only what the moved slips and returns left; writes one where there is none. The
/// history twin has no points columns, so the points stay on the live slips.
void writePointsOpenings(Session& session, Date until, const std::map<QString, Decimal>& left, QStringList& openings) {
    Store& store = session.store;
    for (const auto& [holder, net] : left) {
        if (net.isZero())
            continue;
        Row header = store.firstOrBlank(
            from(outp::table).where(outp::hmark == 1 && outp::ctmno == holder && outp::tradedate == until));
        const bool written = !header[outp::tradeno].isEmpty();
        if (!written)
            header = Row(outp::table)
                         .set(outp::tradeno, Numbering(session, Numbered::salesSlip).take(until))
                         .set(outp::tradedate, until)
                         .set(outp::ctmno, holder)
                         .set(outp::hmark, 1)
                         .set(outp::clsmark, "Y")
                         .set(outp::remark, "單據結轉期初點數");
        const Decimal points = header[outp::addpoint] - header[outp::usepoint] + net;
        Row changed = header;
        changed.set(outp::rctmno1, holder)
            .set(outp::addpoint, points > 0 ? points : Decimal())
            .set(outp::usepoint, points < 0 ? -points : Decimal());
        if (written)
            store.update(outp::table, header, changed);
        else
            store.insert(outp::table, changed);
        if (!openings.contains(changed[outp::tradeno]))
            openings << changed[outp::tradeno];
    }
}

/// Copies each row into the twin by column name, the few that the twin names otherwise among them, and removes it.
void move(Store& store, const DocumentKind& kind, const QString& number) {
    for (const TableDef* table : movedTables(kind)) {
        const TableDef& twin = *historyTwin(*table);
        const Condition own = numberIn(*table, kind) == number;
        for (const Row& row : store.fetch(from(*table).where(own))) {
            Row carried(twin);
            carried.copyFrom(row);
            if (table == &ipitem::table)
                carried.set(hipitem::orgsalepri, row[ipitem::orgsaleprice]);
            store.insert(twin, carried);
        }
        store.remove(*table, own);
    }
}

/// The groups of documents that move together, in the preview's order, each whole.
std::vector<std::vector<Key>> movingGroups(Graph& graph, const WorkTable& preview) {
    std::map<Key, std::vector<Key>> groups;
    std::vector<Key> order;
    for (const Row& row : preview) {
        if (row[carried::moves] != carried::yes)
            continue;
        const Key key{row[carried::table], row[carried::number]};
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

} // namespace

CarriedForward carryForward(Session& session, const CarryForwardCriteria& criteria, const WorkTable& preview,
                            const QString& program) {
    refuseCarryDay(session, criteria.until);
    constexpr size_t documentsPerCommit = 50;
    Store& store = session.store;
    std::map<Key, Row> examined;
    Graph graph;
    {
        Transaction reading(store, Transaction::Mode::read);
        graph = planned(store, criteria, examined);
        reading.commit();
    }
    const std::vector<std::vector<Key>> groups = movingGroups(graph, preview);
    CarriedForward done;
    for (size_t first = 0; first < groups.size();) {
        std::vector<std::vector<Key>> batch;
        size_t count = 0;
        while (first < groups.size() && (batch.empty() || count + groups[first].size() <= documentsPerCommit)) {
            count += groups[first].size();
            batch.push_back(groups[first++]);
        }
        Transaction transaction(store);
        // The batch is looked at again as the store is now: a group moves only as it was previewed, whole.
        std::map<Key, Row> again;
        Graph now;
        for (const std::vector<Key>& group : batch)
            for (const Key& key : group) {
                const DocumentKind& kind = *kindOf(*findTable(key.first));
                const auto header = store.first(from(*kind.table).where(kind.number == key.second));
                Node& node = now.nodes[key] = {.number = key.second, .candidate = true};
                if (!header || (*header)[kind.date] > criteria.until)
                    node.blocked = "已刪除或變更";
                else {
                    node.blocked = blockedOf(store, kind, *header);
                    again.emplace(key, *header);
                }
            }
        link(store, now, again);
        std::set<Key> spoilt;
        for (const auto& [key, node] : now.nodes)
            if (!node.blocked.isEmpty())
                spoilt.insert(now.root(key));
        std::vector<std::vector<Key>> moving;
        for (const std::vector<Key>& group : batch)
            if (std::ranges::none_of(group, [&](const Key& key) { return spoilt.contains(now.root(key)); }))
                moving.push_back(group);
            else
                for (const Key& key : group)
                    done.changedMeanwhile << key.second;
        std::map<QString, QStringList> numbers;
        for (const auto& group : moving)
            for (const Key& key : group)
                numbers[key.first] << key.second;
        Left left;
        addLeft(session, numbers, left);
        const std::map<QString, Decimal> points = pointsLeft(store, numbers);
        for (const auto& group : moving)
            for (const Key& key : group)
                move(store, *kindOf(*findTable(key.first)), key.second);
        writeOpenings(session, criteria.until, left, done.openings);
        writePointsOpenings(session, criteria.until, points, done.openings);
        transaction.commit();
        int moved = 0;
        for (const auto& group : moving)
            moved += int(group.size());
        done.documents += moved;
        ++done.batches;
        session.insertlog({.program = program,
                           .number = session.format(criteria.until),
                           .command = "okbtn",
                           .phase = "單據結轉",
                           .remark = QString("第%1批 結轉 %2 筆").arg(done.batches).arg(moved)});
    }
    if (!done.openings.isEmpty())
        session.insertlog({.program = program,
                           .number = session.format(criteria.until),
                           .command = "okbtn",
                           .phase = "結轉期初",
                           .remark = done.openings.join(",")});
    return done;
}

} // namespace qnvex::trade
