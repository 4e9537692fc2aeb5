#pragma once

// What the sample's documents share: blank rows of each kind, and headers and lines filled in as the forms fill them.

#include "sample/masters.h"
#include "trade/document/document.h"
#include "trade/document/kind.h"

#include <deque>

namespace qnvex::sample {

/// A kind with blank rows of its tables, since those are slow to make a million times.
struct Pad {
    trade::DocumentKind kind;
    Row header{*kind.table};
    Row line{*kind.lines.table};
};

/// The base units in a carton of the goods.
int cartonOf(const Row& goods);

/// The partner's defaults, the date and the warehouse, where the kind has one.
Row headerFor(Session& session, const Pad& pad, const Row& partner, Date date, int warehouse);
/// The goods' units, the quantity in cartons and units, and the price at the discount, where the line has them.
Row lineFor(const Pad& pad, const Row& goods, int quantity, const Decimal& price, const Decimal& discount);

/// Numbers the firm's cheques, received and issued alike.
struct Chequebook {
    int last = 0;
    QString next() { return "AB" + zeroFilled(++last, 7); }
};

/// What is left of a lot in a warehouse, as the firm's documents have left it.
struct Lot {
    QString number;
    int left;
};

/// The lots of every goods item in every warehouse, oldest first, so that no document takes more than a lot holds.
class Stockroom {
public:
    explicit Stockroom(int goods) : lots_(goods * std::size(warehouses)) {}

    std::deque<Lot>& lotsOf(int article, int warehouse) { return lots_[article * std::size(warehouses) + warehouse]; }
    int onHand(int article, int warehouse) {
        int held = 0;
        for (const Lot& lot : lotsOf(article, warehouse))
            held += lot.left;
        return held;
    }

private:
    std::vector<std::deque<Lot>> lots_;
};

} // namespace qnvex::sample
