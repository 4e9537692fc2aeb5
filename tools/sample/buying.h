#pragma once

#include "purchasing/orders/rules.h"
#include "sample/quotations.h"
#include "trade/kinds/kinds.h"
#include "trade/settlement/advance.h"

namespace qnvex::sample {

/// What a purchase-order line brings when it arrives.
struct Arrival {
    int article;
    int quantity;
    QString order;
    Date due;
    Decimal price;
};

/// A delivery of one supplier to one warehouse.
struct Delivery {
    int supplier;
    int warehouse;
    std::vector<Arrival> lines;
};

/// Orders what the warehouses will lack from the suppliers, as the purchase-order form saves it, and knows what each
/// order still has to bring.
class Buyer {
public:
    Buyer(Session& session, const Masters& masters, Dice& dice, Chequebook& cheques)
        : session_(session), masters_(masters), dice_(dice), cheques_(cheques) {}

    /// A purchase order of the goods dated `date` and due on `due`. Every third copies a requisition made on the same
    /// day, every fourth orders two cartons more of its first goods, which come a week after the rest, and every
    /// twelfth is paid a third in advance by cheque.
    void place(int supplier, int warehouse, const std::vector<Asked>& wanted, Date date, Date due);
    /// What the orders bring on `date`: those due then, and what the orders before them still owed.
    std::vector<Delivery> arrivals(Date date);

private:
    trade::Document requisitionFor(const Row& supplier, const std::vector<Row>& lines, Date date);
    void payInAdvance(const trade::Document& order, Date date);

    Session& session_;
    const Masters& masters_;
    Dice& dice_;
    Chequebook& cheques_;
    const Pad order_{purchasing::purchaseOrder()};
    const Pad requisition_{trade::kinds::requisition()};
    const trade::DocumentKind advance_{trade::advanceKind(trade::payables())};
    std::vector<Delivery> due_, late_;
    int placed_ = 0;
};

} // namespace qnvex::sample
