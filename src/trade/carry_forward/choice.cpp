// The choice of what a carry-forward moves: the documents that the criteria take, what keeps each where it is, and the
// links through the holds that make documents move together or stay together.

#include "core/session/session.h"
#include "schema/catalogue.h"
#include "schema/tables/checkin.h"
#include "schema/tables/inp.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/recpseq.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "trade/carry_forward/carrying.h"
#include "trade/holds/holds.h"
#include "trade/invoices/invoices.h"
#include "trade/settlement/ledger.h"

#include <deque>
#include <map>
#include <set>

namespace qnvex::trade::carrying {

namespace {

/// The state of a cheque that the bank has paid.
constexpr int cashedCheque = 2;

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

} // namespace

std::map<QString, QString> keptWhereTheyAre(Session& session, const DocumentKind& kind, const QStringList& numbers) {
    std::map<QString, QString> kept = keptByRowsWithoutTwin(session.store, kind, numbers);
    kept.merge(keptForTheirInvoices(session, kind, numbers));
    return kept;
}

QString blockedOf(const DocumentKind& kind, const Row& header, const std::map<QString, QString>& kept) {
    if (const auto found = kept.find(header[kind.number].trimmed()); found != kept.end())
        return found->second;
    if (kind.keepsBalance && header.has(outp::unpay.name) && header.value(outp::unpay.name).toDecimal() != 0)
        return header.value(outp::moneypay.name).toDecimal() != 0 ? "部分沖帳" : "未沖帳";
    for (const Ledger* ledger : {&receivables(), &payables()})
        if (kind.table == &ledger->returns && header.value(outback::tamount.name).toDecimal() != 0 &&
            header.value(outback::paymark.name).toDecimal() != 2)
            return "未沖帳";
    if (kind.table == &outp::table && header[outp::totcomm] != 0)
        return "有佣金分攤,歷史資料表無佣金欄位";
    return {};
}

namespace {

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

/// A document not examined, which a link has reached: why it stays.
QString unexaminedWhy(const TableDef& header) {
    return carriedKindOf(header) ? "不在結轉條件內" : "無歷史資料表";
}

/// The document that a holding row belongs to, and a node for it where there is none yet.
Key holderOf(Graph& graph, const Hold& hold, const Row& row) {
    if (const DocumentKind* kind = kindOf(*hold.holder)) {
        const QString number =
            row.has(kind->number.name) ? row.value(kind->number.name).toText() : row[hold.holderNumber];
        const Key key{kind->table->name.toString(), number};
        if (!graph.nodes.contains(key))
            graph.nodes[key] = {
                .caption = captionOf(*kind->table), .number = number, .blocked = unexaminedWhy(*kind->table)};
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

Condition partnerWithin(const DocumentKind& kind, const CarryForwardCriteria& criteria) {
    if (!kind.partner)
        return {};
    return within(kind.partner->column, criteria.fromPartner, criteria.toPartner);
}

/// A document that makes a sales slip of its own goes with the slip, and the slip with it, either way round.
void linkMadeSlips(Graph& graph, const std::map<Key, Row>& examined) {
    const auto reach = [&](const Key& from, const TableDef& header, const QString& number) {
        const Key to{header.name.toString(), number};
        if (number.isEmpty() || to == from)
            return;
        if (!graph.nodes.contains(to))
            graph.nodes[to] = {.caption = captionOf(header), .number = number, .blocked = unexaminedWhy(header)};
        graph.join(from, to);
    };
    for (const auto& [key, header] : examined)
        for (const MadeSlip& made : madeSlips()) {
            if (key.first == made.maker->name.toString())
                reach(key, outp::table, header.value(made.slip.name).toText());
            else if (key.first == outp::table.name.toString())
                reach(key, *made.maker, header.value(made.names.name).toText());
        }
}

} // namespace

void link(Store& store, Graph& graph, const std::map<Key, Row>& examined) {
    linkMadeSlips(graph, examined);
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
                            graph.nodes[heldKey] = {
                                .caption = hold->heldCaption, .number = number, .blocked = unexaminedWhy(*held->table)};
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

} // namespace qnvex::trade::carrying
