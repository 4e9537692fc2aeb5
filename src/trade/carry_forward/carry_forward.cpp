#include "trade/carry_forward/carry_forward.h"

#include "core/numbering/numbering.h"
#include "core/numbering/series.h"
#include "core/session/environment.h"
#include "core/session/refusal.h"
#include "core/session/refusals.h"
#include "core/settings/system.h"
#include "schema/catalogue.h"
#include "schema/creation.h"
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
#include "schema/tables/recpseq.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/tables/smop.h"
#include "schema/tables/tran.h"
#include "trade/amounts/cost.h"
#include "trade/document/every_kind.h"
#include "trade/document/holds.h"
#include "trade/invoices/invoices.h"
#include "trade/movements/movements.h"
#include "trade/posting/policies.h"
#include "trade/posting/posting.h"
#include "trade/settlement/ledger.h"
#include "trade/settlement/points.h"

#include <QStorageInfo>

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
            {&outp::table, "銷貨"},    {&outback::table, "銷退"},    {&inp::table, "進貨"},
            {&inpback::table, "進退"}, {&smop::table, "領料"},       {&instock::table, "入庫"},
            {&tran::table, "調撥"},    {&cashin::table, "應收沖帳"}, {&cashout::table, "應付沖帳"},
        };
        for (CarriedKind& kind : all) {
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
    if (const DocumentKind* kind = kindOf(header))
        return kind->documentName;
    return header.name.toString();
}

/// Documents are read some hundreds at a time, each statement for all of them: a statement a document would make a
/// year of a firm's documents take hours.
constexpr qsizetype documentsPerRead = 500;

/// The numbers in parts of `documentsPerRead`.
std::vector<QStringList> inParts(const QStringList& numbers) {
    std::vector<QStringList> parts;
    for (qsizetype first = 0; first < numbers.size(); first += documentsPerRead)
        parts.push_back(numbers.mid(first, documentsPerRead));
    return parts;
}

/// Of the documents of the kind, each that a row of one of its tables without a twin keeps where it is, and why.
std::map<QString, QString> keptByRowsWithoutTwin(Store& store, const DocumentKind& kind, const QStringList& numbers) {
    std::map<QString, QString> kept;
    for (const TableDef* table : tablesOf(kind)) {
        if (historyTwin(*table))
            continue;
        const Term own = numberIn(*table, kind);
        // The register keeps a write-off's cheques, which stay there once cashed; one still to be cashed keeps its
        // write-off live, where the register's cashing finds it.
        const bool isRegister = table == &receivables().cheques || table == &payables().cheques;
        const QString why =
            isRegister ? QString("票據未兌現") : QString("明細 %1 無歷史資料表").arg(table->name.toString());
        for (const QStringList& part : inParts(numbers)) {
            const Condition rows =
                oneOf(own, part) && (isRegister ? in(table->name, checkin::outchk) != cashedCheque : Condition());
            for (const Row& row : store.fetch(from(*table).select({{kind.number, own}}).where(rows)))
                kept.emplace(row[kind.number].trimmed(), why);
        }
    }
    return kept;
}

/// Of the sales slips, each whose invoice is still to be issued, which stays where the invoice run finds it: the run
/// numbers live slips only.
std::map<QString, QString> keptForTheirInvoices(Session& session, const DocumentKind& kind,
                                                const QStringList& numbers) {
    std::map<QString, QString> kept;
    if (kind.table != &outp::table)
        return kept;
    const WorkTable read = session.store.fetch(from(recpseq::table));
    const std::vector<Row> books(read.begin(), read.end());
    if (books.empty())
        return kept;
    for (const QStringList& part : inParts(numbers))
        for (const Row& slip :
             session.store.fetch(from(outp::table)
                                     .select({outp::tradeno, outp::tradedate, outp::taxmark, outp::recpno, outp::hmark})
                                     .where(oneOf(outp::tradeno, part) && outp::recpno == QString())))
            if (invoices::awaitsInvoice(slip, books, session.dateStyle()))
                kept.emplace(slip[outp::tradeno].trimmed(), "發票未開立");
    return kept;
}

/// What keeps a document where it is, whatever it is linked with: a row of its own without a twin, or an invoice
/// still to be issued.
std::map<QString, QString> keptWhereTheyAre(Session& session, const DocumentKind& kind, const QStringList& numbers) {
    std::map<QString, QString> kept = keptByRowsWithoutTwin(session.store, kind, numbers);
    kept.merge(keptForTheirInvoices(session, kind, numbers));
    return kept;
}

/// What keeps a document where it is, whatever it is linked with: a row of `kept`, or the header itself.
QString blockedOf(const DocumentKind& kind, const Row& header, const std::map<QString, QString>& kept) {
    if (const auto found = kept.find(header[kind.number].trimmed()); found != kept.end())
        return found->second;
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

/// Any of the conditions, joined in pairs so that each is copied only as often as the pairs are deep.
Condition eitherOf(std::vector<Condition> conditions) {
    if (conditions.empty())
        return Condition::never();
    while (conditions.size() > 1) {
        std::vector<Condition> joined;
        for (size_t at = 0; at + 1 < conditions.size(); at += 2)
            joined.push_back(conditions[at] || conditions[at + 1]);
        if (conditions.size() % 2 == 1)
            joined.push_back(conditions.back());
        conditions = std::move(joined);
    }
    return conditions.front();
}

/// Links each examined document with what holds it and what it holds, through the one declaration of holds.
void link(Store& store, Graph& graph, const std::map<Key, Row>& examined) {
    std::map<const TableDef*, std::vector<Key>> byTable;
    for (const auto& [key, header] : examined)
        byTable[findTable(key.first)].push_back(key);
    // Whether an order is done, once for each.
    std::map<std::pair<const TableDef*, QString>, bool> done;
    for (const auto& [table, keys] : byTable) {
        const DocumentKind& kind = *kindOf(*table);
        for (qsizetype first = 0; first < std::ssize(keys); first += documentsPerRead) {
            const std::span part(keys.begin() + first,
                                 keys.begin() + std::min<qsizetype>(std::ssize(keys), first + documentsPerRead));
            // What holds them.
            for (const Hold* hold : holdsOn(*table)) {
                if (hold->carriedWithout)
                    continue;
                // A record that is no document and names the document in history as well, as a serial number its
                // slips, stays where it is and goes on naming the document carried forward.
                if (hold->carriedForward && !kindOf(*hold->holder))
                    continue;
                if (hold->holdersOf) {
                    for (const Key& key : part)
                        for (const Row& row :
                             store.fetch(from(*hold->holder).where(holdersOf(*hold, examined.at(key)))))
                            if (const Key holder = holderOf(graph, *hold, row); holder != key)
                                graph.join(key, holder);
                    continue;
                }
                std::map<QString, std::vector<Key>> named;
                QStringList values;
                for (const Key& key : part)
                    if (const QString value = examined.at(key)[hold->heldNumber]; !value.isEmpty()) {
                        named[value.trimmed()].push_back(key);
                        values << value;
                    }
                if (values.isEmpty())
                    continue;
                for (const Row& row : store.fetch(from(*hold->holder).where(oneOf(hold->names, values) && hold->only)))
                    for (const Key& key : named[row[hold->names].trimmed()])
                        if (const Key holder = holderOf(graph, *hold, row); holder != key)
                            graph.join(key, holder);
            }
            // What they hold: documents only, for a master that one names stays as it is.
            std::map<QString, Key> byNumber;
            QStringList numbers;
            for (const Key& key : part) {
                byNumber.emplace(key.second.trimmed(), key);
                numbers << key.second;
            }
            for (const TableDef* lines : tablesOf(kind))
                for (const Hold* hold : holdsBy(*lines)) {
                    const DocumentKind* held = kindOf(*hold->held);
                    if (hold->holdersOf || !held || held == &kind || held->table != hold->held)
                        continue;
                    const Term own = numberIn(*lines, kind);
                    const Query naming = from(*lines)
                                             .select({{kind.number, own}, hold->names})
                                             .where(oneOf(own, numbers) && hold->names != "" && hold->only);
                    for (const Row& row : store.fetch(naming)) {
                        const Key& key = byNumber.at(row[kind.number].trimmed());
                        const QString number = row[hold->names];
                        const Key heldKey{held->table->name.toString(), number};
                        if (!graph.nodes.contains(heldKey)) {
                            const auto [order, unknown] = done.try_emplace({held->table, number});
                            if (unknown)
                                order->second = orderDone(store, *held->table, number);
                            if (order->second)
                                continue;
                            graph.nodes[heldKey] = {.caption = hold->heldCaption,
                                                    .number = number,
                                                    .blocked = carriedKindOf(*held->table) ? "不在結轉條件內"
                                                                                           : "無歷史資料表"};
                        }
                        graph.join(key, heldKey);
                    }
                }
        }
    }
    // What a document holds that is found from the held row, as the advances that a write-off spent: each held row
    // once, with the examined documents among its holders. For a batch's few documents the held rows are first asked
    // some hundreds at once whether any of them has one among its holders, as seldom one has.
    std::set<const Hold*> seen;
    for (const auto& [table, keys] : byTable) {
        const DocumentKind& kind = *kindOf(*table);
        QStringList numbers;
        for (const Key& key : keys)
            numbers << key.second;
        const bool few = numbers.size() <= documentsPerRead;
        for (const TableDef* part : tablesOf(kind))
            for (const Hold* hold : holdsBy(*part)) {
                const DocumentKind* held = kindOf(*hold->held);
                if (!hold->holdersOf || !held || held == &kind || !seen.insert(hold).second)
                    continue;
                const Condition examinedOnly = few ? oneOf(numberIn(*part, kind), numbers) : Condition();
                const WorkTable heldRows = store.fetch(from(*hold->held));
                for (qsizetype first = 0; first < std::ssize(heldRows); first += documentsPerRead) {
                    const auto some = std::span(
                        heldRows.begin() + first,
                        heldRows.begin() + std::min<qsizetype>(std::ssize(heldRows), first + documentsPerRead));
                    if (few) {
                        std::vector<Condition> holders;
                        for (const Row& heldRow : some)
                            holders.push_back(holdersOf(*hold, heldRow));
                        if (!store.any(from(*part).where(examinedOnly && eitherOf(std::move(holders)))))
                            continue;
                    }
                    for (const Row& heldRow : some) {
                        const QString number = heldRow.value(held->number.name).toText();
                        for (const Row& row :
                             store.fetch(from(*part).where(holdersOf(*hold, heldRow) && examinedOnly))) {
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
    }
}

Condition partnerWithin(const DocumentKind& kind, const CarryForwardCriteria& criteria) {
    if (!kind.partner)
        return {};
    return within(kind.partner->column, criteria.fromPartner, criteria.toPartner);
}

/// The documents that the criteria take, and what links them.
Graph planned(Session& session, const CarryForwardCriteria& criteria, std::map<Key, Row>& examined) {
    Store& store = session.store;
    Graph graph;
    for (const TableDef* table : criteria.kinds) {
        const DocumentKind& kind = *kindOf(*table);
        const Query headers =
            from(*table).where(kind.date <= criteria.until && partnerWithin(kind, criteria)).orderBy({kind.number});
        std::vector<Row> found;
        for (const Row& header : store.fetch(headers))
            // The openings of the day itself are what a carry-forward of that day adds to.
            if (!header.has(inp::hmark.name) || header.value(inp::hmark.name).toDecimal() != 1 ||
                header[kind.date] != criteria.until)
                found.push_back(header);
        QStringList numbers;
        for (const Row& header : found)
            numbers << header[kind.number];
        const std::map<QString, QString> kept = keptWhereTheyAre(session, kind, numbers);
        for (const Row& header : found) {
            const Key key{table->name.toString(), header[kind.number]};
            graph.nodes[key] = {.caption = captionOf(*table),
                                .number = key.second,
                                .date = header[kind.date],
                                .partner = kind.partner ? header[kind.partner->column] : QString(),
                                .candidate = true,
                                .blocked = blockedOf(kind, header, kept)};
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
    Graph graph = planned(session, criteria, examined);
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

/// The openings of the day that a carry-forward of that day adds to: the receiving slips, one a warehouse, and the
/// sales slips, one a points customer.
Condition stockOpenings(Date until) {
    return inp::hmark == 1 && inp::tradedate == until;
}

Condition pointsOpenings(Date until) {
    return outp::hmark == 1 && outp::tradedate == until;
}

/// The openings' numbers: in the table of each kind a series of their own, which no numbering of documents gives and no
/// month limits, so that a month of many slips leaves room for an opening per points customer.
const Series openingNumbers{"期初", 6};

qint64 highestOpening(Store& store, const Column<QString>& number) {
    qint64 highest = openingNumbers.highestIn(store, number).value_or(0);
    // An older opening carried forward keeps its number there.
    if (const ColumnDef* twin = carriedForwardTwin(number); twin && store.hasTable(twin->table))
        highest = std::max(highest, openingNumbers.highestIn(store, *twin).value_or(0));
    return highest;
}

QString takeOpening(Store& store, const Column<QString>& number) {
    const qint64 next = highestOpening(store, number) + 1;
    if (next > openingNumbers.capacity())
        throw Refusal(QString(refusals::numbersUsedUp).arg(openingNumbers.format(openingNumbers.capacity())));
    return openingNumbers.format(next);
}

bool leavesStock(const Left::mapped_type& items) {
    return std::ranges::any_of(items, [](const auto& item) { return item.second != 0; });
}

/// Adds what was left to the opening receiving slip of each warehouse on the day, writing one where there is none.
void writeOpenings(Session& session, Date until, const Left& left, std::set<QString>& openings) {
    Store& store = session.store;
    const PostingPolicy receiving = policies::receiving();
    for (const auto& [warehouse, items] : left) {
        if (!leavesStock(items))
            continue;
        Row header = store.firstOrBlank(from(inp::table).where(stockOpenings(until) && inp::stno == warehouse));
        if (header[inp::tradeno].isEmpty()) {
            header = Row(inp::table);
            header.set(inp::tradeno, takeOpening(store, inp::tradeno))
                .set(inp::tradedate, until)
                .set(inp::stno, warehouse)
                .set(inp::hmark, 1)
                .set(inp::clsmark, "Y")
                .set(inp::remark, "單據結轉期初");
            store.insert(inp::table, header);
        }
        const QString number = header[inp::tradeno];
        openings.insert(number);
        // Of the opening's lines, which come to one for each goods item and lot that the warehouse ever kept, those of
        // the goods that the batch left.
        QStringList goodsLeft;
        for (const auto& [place, quantity] : items)
            if (quantity != 0 && (goodsLeft.isEmpty() || goodsLeft.back() != place.first))
                goodsLeft << place.first;
        std::map<std::pair<QString, QString>, Row> lines;
        for (const QStringList& part : inParts(goodsLeft))
            for (const Row& line :
                 store.fetch(from(ipitem::table).where(ipitem::tradeno == number && oneOf(ipitem::goodno, part))))
                lines.emplace(std::pair(line[ipitem::goodno], line[ipitem::lotno]), line);
        Decimal lineNo = store.value(ipitem::line_no, from(ipitem::table)
                                                          .select({{ipitem::line_no, sql::max(ipitem::line_no)}})
                                                          .where(ipitem::tradeno == number));
        for (const auto& [place, quantity] : items) {
            if (quantity == 0)
                continue;
            const auto& [goodsCode, lot] = place;
            if (const auto same = lines.find(place); same != lines.end()) {
                Row changed = same->second;
                changed.set(ipitem::tradeqty, same->second[ipitem::tradeqty] + quantity);
                store.update(ipitem::table, same->second, changed);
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

/// What the moved sales slips and returns earned and spent of points, as the points re-total counts them.
std::vector<PointsEntry> pointsMoved(Store& store, const std::map<QString, QStringList>& numbers) {
    const auto moved = [&](const TableDef& table, const Column<QString>& number) {
        const auto found = numbers.find(table.name.toString());
        return found == numbers.end() ? Condition::never() : oneOf(number, found->second);
    };
    if (!numbers.contains(outp::table.name.toString()) && !numbers.contains(outback::table.name.toString()))
        return {};
    return pointsEntries(store, moved(outp::table, outp::tradeno), moved(outback::table, outback::tradeno));
}

/// What the moved sales slips and returns did to each points customer's balance.
std::map<QString, Decimal> pointsLeft(Store& store, const std::map<QString, QStringList>& numbers) {
    std::map<QString, Decimal> left;
    for (const PointsEntry& entry : pointsMoved(store, numbers))
        left[entry.holder] += entry.points.net();
    return left;
}

/// Adds what was left of each customer's points to its opening sales slip of the day, which has no lines and no
/// amounts and earns, or spends, only what the moved slips and returns left; writes one where there is none. The
/// history twin has no points columns, so the points stay on the live slips.
void writePointsOpenings(Session& session, Date until, const std::map<QString, Decimal>& left,
                         std::set<QString>& openings) {
    Store& store = session.store;
    for (const auto& [holder, net] : left) {
        if (net.isZero())
            continue;
        Row header = store.firstOrBlank(from(outp::table).where(pointsOpenings(until) && outp::ctmno == holder));
        const bool written = !header[outp::tradeno].isEmpty();
        if (!written)
            header = Row(outp::table)
                         .set(outp::tradeno, takeOpening(store, outp::tradeno))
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
        openings.insert(changed[outp::tradeno]);
    }
}

/// The documents of the groups, by header table.
std::map<QString, QStringList> numbersOf(const std::vector<std::vector<Key>>& groups) {
    std::map<QString, QStringList> numbers;
    for (const std::vector<Key>& group : groups)
        for (const auto& [table, number] : group)
            numbers[table] << number;
    return numbers;
}

/// Whatever the batches meet, each warehouse and each points customer whose opening they write: those that the moving
/// documents leave anything of and that have no opening of the day yet.
std::pair<qint64, qint64> openingsToNumber(Session& session, Date until, const std::map<QString, QStringList>& moving) {
    Store& store = session.store;
    std::set<QString> warehouses, holders;
    // A part at a time, as a batch reads them, so that no statement names more than a part's numbers.
    for (const auto& [table, numbers] : moving)
        for (const QStringList& part : inParts(numbers)) {
            const std::map<QString, QStringList> some{{table, part}};
            Left left;
            addLeft(session, some, left);
            for (const auto& [warehouse, items] : left)
                if (leavesStock(items))
                    warehouses.insert(warehouse);
            for (const PointsEntry& entry : pointsMoved(store, some))
                if (!entry.points.net().isZero())
                    holders.insert(entry.holder);
        }
    for (const Row& opening : store.fetch(from(inp::table).select({inp::stno}).where(stockOpenings(until))))
        warehouses.erase(opening[inp::stno]);
    for (const Row& opening : store.fetch(from(outp::table).select({outp::ctmno}).where(pointsOpenings(until))))
        holders.erase(opening[outp::ctmno]);
    return {qint64(warehouses.size()), qint64(holders.size())};
}

/// The room that the moving documents take in the twins, at most: their share of the file, as the share of the
/// documents of their kinds on file that they are, since each batch's copies go where the batch before freed pages.
qint64 bytesToMove(Session& session, const std::map<QString, QStringList>& moving, qint64 fileSize) {
    qint64 documents = 0, onFile = 0;
    for (const auto& [table, numbers] : moving) {
        documents += numbers.size();
        onFile += session.store.count(from(*findTable(table)));
    }
    return onFile == 0 ? 0 : qint64(double(fileSize) * double(documents) / double(onFile));
}

/// Refuses, before anything moves, a carry-forward that could not finish: its openings need more numbers than are left,
/// or its copies more room than the disk of the data has.
void refuseUnfinishable(Session& session, Date until, const std::map<QString, QStringList>& moving) {
    const auto [warehouses, holders] = openingsToNumber(session, until, moving);
    const struct {
        const Column<QString>& number;
        qint64 needed;
        QString what;
    } openings[] = {{inp::tradeno, warehouses, "各庫別之期初進貨單"},
                    {outp::tradeno, holders, "各點數客戶之期初銷貨單"}};
    for (const auto& [number, needed, what] : openings)
        if (const qint64 left = openingNumbers.capacity() - highestOpening(session.store, number); needed > left)
            throw Refusal(QString("結轉需編%1 %2 張,期初單號僅餘 %3 個,未結轉任何單據").arg(what).arg(needed).arg(left),
                          BoxKind::stop);
    if (session.isOnServer())
        return;
    const QFileInfo file(storePath(dataFolder(session.folder)));
    if (!file.exists())
        return;
    const qint64 needed = bytesToMove(session, moving, file.size()), free = QStorageInfo(file.path()).bytesAvailable();
    constexpr qint64 megabyte = 1 << 20;
    if (free >= 0 && needed > free)
        throw Refusal(QString("磁碟空間不足:結轉約需 %1 MB,資料所在磁碟僅餘 %2 MB,未結轉任何單據")
                          .arg(needed / megabyte + 1)
                          .arg(free / megabyte),
                      BoxKind::stop);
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

/// Moves a batch of groups in a transaction of its own, each that has stayed as it was previewed, and writes or adds to
/// the openings for them; returns how many documents moved, and notes in `done` the rest and the openings once stored.
int carryBatch(Session& session, Date until, const std::vector<std::vector<Key>>& batch, CarriedForward& done) {
    Store& store = session.store;
    Transaction transaction(store);
    // The batch is looked at again as the store is now: a group moves only as it was previewed, whole.
    std::map<QString, QStringList> previewed;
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
            Node& node = now.nodes[key] = {.number = number, .candidate = true};
            if (header == headers.end() || header->second[kind.date] > until)
                node.blocked = "已刪除或變更";
            else {
                node.blocked = blockedOf(kind, header->second, kept);
                again.emplace(key, header->second);
            }
        }
    }
    link(store, now, again);
    std::set<Key> spoilt;
    for (const auto& [key, node] : now.nodes)
        if (!node.blocked.isEmpty())
            spoilt.insert(now.root(key));
    std::vector<std::vector<Key>> moving;
    QStringList changed;
    for (const std::vector<Key>& group : batch)
        if (std::ranges::none_of(group, [&](const Key& key) { return spoilt.contains(now.root(key)); }))
            moving.push_back(group);
        else
            for (const Key& key : group)
                changed << key.second;
    const std::map<QString, QStringList> numbers = numbersOf(moving);
    Left left;
    addLeft(session, numbers, left);
    const std::map<QString, Decimal> points = pointsLeft(store, numbers);
    for (const auto& group : moving)
        for (const Key& key : group)
            move(store, *kindOf(*findTable(key.first)), key.second);
    // Of what is done, only once it is stored.
    std::set<QString> openings, pointsOpenings;
    writeOpenings(session, until, left, openings);
    writePointsOpenings(session, until, points, pointsOpenings);
    transaction.commit();
    done.openings.merge(openings);
    done.pointsOpenings.merge(pointsOpenings);
    done.changedMeanwhile << changed;
    int moved = 0;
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
    logOpenings(session, until, program, done);
    const QString said = done.documents == 0
                             ? QString("未結轉任何單據")
                             : QString("已結轉 %1 批共 %2 筆,其後之單據未結轉;重新預視並執行結轉,即自未結轉之單據繼續")
                                   .arg(done.batches)
                                   .arg(done.documents);
    session.insertlog(
        {.program = program, .number = session.format(until), .command = "okbtn", .phase = "結轉中止", .remark = said});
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
        Transaction reading(store, Transaction::Mode::read);
        graph = planned(session, criteria, examined);
        reading.commit();
    }
    const std::vector<std::vector<Key>> groups = movingGroups(graph, preview);
    refuseUnfinishable(session, criteria.until, numbersOf(groups));
    CarriedForward done;
    for (size_t first = 0; first < groups.size();) {
        std::vector<std::vector<Key>> batch;
        size_t count = 0;
        while (first < groups.size() && (batch.empty() || count + groups[first].size() <= documentsPerCommit)) {
            count += groups[first].size();
            batch.push_back(groups[first++]);
        }
        int moved = 0;
        try {
            moved = carryBatch(session, criteria.until, batch, done);
        } catch (const Error& failure) {
            throw stopped(session, criteria.until, program, failure, done);
        }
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
