#pragma once

// A customer's points: goods that add points earn their points per unit when sold, goods redeemed with points spend
// them, and the balance is kept in `ctm.pointqty` of the customer's points customer (`rctmno1`), or its own where it
// names none. A sale keeps what it earned and spent (`addpoint`, `usepoint`) and whose points they were (`rctmno1`),
// so that its undo takes back exactly that, and each line what a unit of it earned or spent (`_pointrate`). A return
// takes back, by its lines, what those units earned and spent on the slip that it names, or what selling the goods
// earns and spends now where the slip kept nothing, from its customer's points customer, and keeps what it took, so
// that a later change of the goods' points changes nothing that it did. A sale spends only what its points customer
// holds.

#include "trade/document/kind.h"

namespace qnvex::trade {

struct Points {
    Decimal earned;
    Decimal spent;

    /// What it adds to the balance.
    Decimal net() const { return earned - spent; }
};

/// The goods' points settings.
class PointRates {
public:
    /// Of the goods that these lines name.
    static PointRates of(Store& store, const std::vector<Row>& lines);
    /// What of() reads, where it reads anything, to ask it ahead.
    static std::optional<Query> askedOf(const std::vector<Row>& lines);
    /// Of every goods item.
    static PointRates ofAll(Store& store);
    /// Of the goods that a return's lines name, each at what a unit of it earned or spent on the slip that the return
    /// names, live or carried forward, where that slip's lines keep it; else at what the goods earn now.
    static PointRates ofReturn(Store& store, const std::vector<Row>& lines, const QString& slip);

    /// What a unit of the line's goods earns, negative where it spends them.
    Decimal perUnit(const Row& line) const;

    /// What the lines that `moves` admits earn and spend when sold, to the balance's decimals.
    Points sold(const std::vector<Row>& lines, bool (*moves)(const Row&)) const;

private:
    static Query asked(const Condition& goods);
    static PointRates read(Store& store, const Condition& goods);

    /// By goods code: its points per unit, negative where it spends them, 0 where it moves none. Only the first row of
    /// a code counts.
    std::map<QString, Decimal> perUnit_;
};

/// Whose balance a customer's points go to.
QString pointsCustomerOf(Store& store, const QString& customer);

/// Of a sales slip or return as stored, which names its customer in `ctmno`: whose balance it moved, and by how much.
/// `holderOf` gives a customer's points customer.
std::pair<QString, Decimal> pointsPostedBy(PointsMove move, const Document& document, const PointRates& rates,
                                           const std::function<QString(const QString&)>& holderOf);

/// What one stored document did to a balance: a sale what it earned and spent, a return what it took back and gave
/// back, negated.
struct PointsEntry {
    QString holder;
    QString customer;
    QString number;
    Date date;
    bool returned = false;
    Points points;
};

/// The sales slips of `slips` that earned or spent points, and the returns of `returns` that took any back, by the
/// points customers as the posting finds them: slips in no order, then returns in no order.
std::vector<PointsEntry> pointsEntries(Store& store, const Condition& slips = {}, const Condition& returns = {});

/// Posts one version of a sale or a return to the points customer's balance, inside the caller's transaction. Applying
/// writes into its header what it earned, spent and, of a sale, for whom; with the points module off it earns and
/// spends none. Applying a sale that spends more than its points customer holds is refused.
void postPoints(Session& session, const DocumentKind& kind, Document& document, Direction direction);

} // namespace qnvex::trade
