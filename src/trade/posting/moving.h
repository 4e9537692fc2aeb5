#pragma once

// What the posting's files share: the marks of what a policy posts, the stock rows that a posting reads at once, and a
// line on its way through the counters, whose moves of the goods, the warehouse, the order line and the counter are in
// `line_move.cpp` and whose moves of its lot are in `lot_moves.cpp`.

#include "platform/store/work_table.h"
#include "schema/tables/goods.h"
#include "trade/document/kind.h"

#include <map>
#include <set>
#include <tuple>

namespace qnvex::trade::moving {

/// The customer whose counter a line's goods come to or leave.
QString counterOf(const PostingPolicy& policy, const Row& header, const Row& line);

/// All that the policy's own layout posts for a document with this header.
PostedMarks postable(const Settings& settings, const PostingPolicy& policy, const Row& header);

/// What a stored line records that it moved.
PostedMarks marksIn(const Row& line);

Selected raised(const ColumnDef& column, const Decimal& amount);
/// To the later of the column's date and this one.
Selected advanced(const ColumnDef& column, Date date);

/// The rows of the warehouses', the lots' and the counters' stock that a posting's lines move, read at once for all of
/// them where the first line needs one, and kept as the posting moves them: a line learns from them whether its row is
/// there and what its lot holds without asking, so that the posting's writes go to a server together. Only the posting
/// writes these rows, and a writer has the books to itself until it commits, so they stay what the store holds.
class StockRows {
public:
    /// A lot's row, as far as a posting reads it.
    struct Lot {
        RowId id;
        Decimal quantity;
        Date lastin;
    };

    StockRows(Store& store, std::set<QString> goods, std::set<QString> warehouses, std::set<QString> lots,
              std::set<QString> counters)
        : store_(store), goods_(std::move(goods)), warehouses_(std::move(warehouses)), lots_(std::move(lots)),
          counters_(std::move(counters)) {}

    /// Whether the goods have a row in the warehouse.
    bool inWarehouse(const QString& warehouse, const QString& goods);
    void addedToWarehouse(const QString& warehouse, const QString& goods) { warehouseRows_.emplace(warehouse, goods); }

    /// Whether the goods have a row at the customer's counter.
    bool atCounter(const QString& customer, const QString& goods);
    void addedToCounter(const QString& customer, const QString& goods) { counterRows_.emplace(customer, goods); }

    /// The lot's rows, in the order that they were made: the first is the one that a move changes.
    std::vector<Lot>& lot(const QString& lot, const QString& goods, const QString& warehouse);
    void addedLot(const QString& lot, const QString& goods, const QString& warehouse, const Decimal& quantity,
                  Date lastin);

    /// Reads what is read at once, unless it has been.
    void read();
    /// What read() asks, to ask it ahead.
    std::vector<Query> asked() const;

private:
    bool known(const QString& goods, const QString& warehouse) const {
        return goods_.contains(goods) && warehouses_.contains(warehouse);
    }

    Store& store_;
    // What is read at once: every row of these goods in these warehouses, of these lots of them, and at these
    // customers' counters.
    const std::set<QString> goods_, warehouses_, lots_, counters_;
    bool read_ = false;
    std::set<std::pair<QString, QString>> warehouseRows_, counterRows_;
    std::map<std::tuple<QString, QString, QString>, std::vector<Lot>> lotRows_;
    RowId added_ = 0;
};

/// The row of a lot that a move of it changes, where it has one.
StockRows::Lot* movedRow(std::vector<StockRows::Lot>& rows);
/// The row of a lot that was received first, as a line that takes goods out looks at it.
const StockRows::Lot* firstReceived(const std::vector<StockRows::Lot>& rows);

/// The stock rows that the lines may move: of their goods in their warehouses, and of their lots there.
StockRows stockRowsOf(Session& session, const PostingPolicy& policy, const Row& header, const std::vector<Row>& lines);

/// One line on its way through the counters.
class LineMove {
public:
    LineMove(Session& session, StockRows& rows, const PostingPolicy& policy, const LinePosting& posting, Row& line,
             Date date, PostedMarks wanted)
        : session_(session), store_(session.store), rows_(rows), policy_(policy), document_(posting.document),
          header_(posting.document.header), line_(line), goodno_(line_[common::goodno]), date_(date),
          direction_(posting.direction),
          // Rounded first, or the undo would not be the exact reverse.
          quantity_(direction_ * policy.quantity(line_).rounded(goods::quantity.decimals)), wanted_(wanted) {}

    /// Returns what was moved.
    PostedMarks run();

private:
    bool applying() const { return direction_ == Direction::apply; }

    void moveGoods();
    void moveStock();
    void moveWarehouse(const QString& warehouse, const Decimal& moved);
    void moveOrderLine(const OrderLink& link);
    void moveCounter();

    // Its lot, in `lot_moves.cpp`.
    QString lot() const { return line_.has(common::lotno.name) ? line_[common::lotno] : QString(); }
    Condition lotIn(const QString& warehouse) const;
    std::vector<std::pair<ColumnDef, Value>> lotKey(const QString& warehouse) const;
    void addLot(Row lot, const QString& warehouse, const Decimal& moved);
    bool moveLotRow(const QString& warehouse, const std::vector<Selected>& changes, const Decimal& moved,
                    bool receives);
    /// Older lines do not say whether their lot moved; without a row it is taken that it did not.
    bool undoesRecordedLine() const { return !applying() && marksIn(line_).testFlag(Posted::recorded); }
    Decimal lotPrice() const { return policy_.lotPrice(line_, session_.decimals().price); }
    WorkTable lotsIn(const QString& warehouse) const;
    Decimal heldWithoutLot(const QString& warehouse, const WorkTable& lots) const;
    [[noreturn]] void refuseLot(const QString& warehouse, const QStringList& held) const;
    void chooseLotTakenFrom(const QString& warehouse, const Decimal& moved);
    bool moveLot(const QString& warehouse, const Decimal& moved);
    Decimal startOf(const QString& warehouse, const Decimal& moved) const;
    void moveDestinationLot(const QString& source, const Decimal& moved);

    Session& session_;
    Store& store_;
    StockRows& rows_;
    const PostingPolicy& policy_;
    const Document& document_;
    const Row& header_;
    Row& line_;
    const QString goodno_;
    const Date date_;
    const Direction direction_;
    const Decimal quantity_;
    const PostedMarks wanted_;
    PostedMarks done_ = Posted::recorded;
};

} // namespace qnvex::trade::moving
