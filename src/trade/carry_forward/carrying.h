#pragma once

// What the carry-forward's files share: the kinds' tables and how a line names its document, the graph of documents
// that move together, and, between the choice of what moves (`choice.cpp`) and the writing of the twins and openings
// (`writing.cpp`), what the batches of `carry_forward.cpp` call.

#include "trade/carry_forward/carry_forward.h"
#include "trade/document/kind.h"

#include <map>

namespace qnvex::trade::carrying {

const DocumentKind* kindOf(const TableDef& table);
/// The tables of a document: its header, then its line tables.
std::vector<const TableDef*> tablesOf(const DocumentKind& kind);
/// The tables of a document that move into their twins, the header first: all but the cheques, which stay in their
/// register.
std::vector<const TableDef*> movedTables(const DocumentKind& kind);
const CarriedKind* carriedKindOf(const TableDef& header);
/// A column of the lines that names the header's number: the same name.
Term numberIn(const TableDef& table, const DocumentKind& kind);
QString captionOf(const TableDef& header);

/// Documents are read some hundreds at a time, each statement for all of them: a statement a document would make a
/// year of a firm's documents take hours.
inline constexpr qsizetype documentsPerRead = 500;
/// The numbers in parts of `documentsPerRead`.
std::vector<QStringList> inParts(const QStringList& numbers);

using Key = std::pair<QString, QString>; // header table, number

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

/// What keeps a document where it is, whatever it is linked with: a row of its own without a twin, or an invoice
/// still to be issued.
std::map<QString, QString> keptWhereTheyAre(Session& session, const DocumentKind& kind, const QStringList& numbers);
/// What keeps a document where it is, whatever it is linked with: a row of `kept`, or the header itself.
QString blockedOf(const DocumentKind& kind, const Row& header, const std::map<QString, QString>& kept);
/// Links each examined document with what holds it and what it holds, through the one declaration of holds.
void link(Store& store, Graph& graph, const std::map<Key, Row>& examined);
/// The documents that the criteria take, and what links them.
Graph planned(Session& session, const CarryForwardCriteria& criteria, std::map<Key, Row>& examined);
/// Why each document of a group stays: its own reason, or that of the nearest document linked with it that cannot
/// move.
std::map<Key, QString> staying(Graph& graph);

/// What the moved documents left in stock, by warehouse, goods and lot, as the stock re-total counts their lines.
using Left = std::map<QString, std::map<std::pair<QString, QString>, Decimal>>;
void addLeft(Session& session, const std::map<QString, QStringList>& numbers, Left& left);
/// The most lines that an opening receiving slip holds: as many as its lines can be numbered.
qint64 linesPerOpening();
/// The opening receiving slips of the day, one or more a warehouse: what the moved documents left is added to the line
/// of its goods item and lot, or on a new line of the warehouse's last opening, and on a new opening once that is full.
/// A run's batches share one, which reads a warehouse's openings once, when a batch first leaves it anything.
class StockOpenings {
public:
    StockOpenings(Session& session, Date until);
    /// Inside the batch's transaction; notes each opening written or added to.
    void add(const Left& left, std::set<QString>& written);

private:
    struct Warehouse {
        std::vector<Row> headers;
        /// Each line by goods item and lot: its opening and its row.
        std::map<std::pair<QString, QString>, std::pair<QString, RowId>> lines;
        /// Of the last opening.
        qint64 lastLineNo = 0;
    };
    Warehouse& of(const QString& warehouse);

    Session& session_;
    Date until_;
    std::map<QString, Warehouse> warehouses_;
};
/// What the moved sales slips and returns did to each points customer's balance.
std::map<QString, Decimal> pointsLeft(Store& store, const std::map<QString, QStringList>& numbers);
/// Adds what was left of each customer's points to its opening sales slip of the day, which has no lines and no
/// amounts and earns, or spends, only what the moved slips and returns left; writes one where there is none. The
/// history twin has no points columns, so the points stay on the live slips.
void writePointsOpenings(Session& session, Date until, const std::map<QString, Decimal>& left,
                         std::set<QString>& openings);
/// Refuses, before anything moves, a carry-forward that could not finish: its openings need more numbers than are left,
/// or its copies more room than the disk of the data has.
void refuseUnfinishable(Session& session, Date until, const std::map<QString, QStringList>& moving);
/// Copies each row into the twin by column name, the few that the twin names otherwise among them, and removes it.
void move(Store& store, const DocumentKind& kind, const QString& number);

} // namespace qnvex::trade::carrying
