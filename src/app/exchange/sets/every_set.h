#pragma once

// The sets that travel between installations by file transfer as well as by hand.

#include "app/exchange/sets/exchange_set.h"

#include <span>

namespace qnvex::app::exchange {

extern const ExchangeSet salesSlips, salesReturns, customerOrders, receivingSlips, purchaseReturns;
extern const ExchangeSet goodsFile, billsOfMaterials, customers, suppliers;

struct TravellingSet {
    QString caption;
    const ExchangeSet* set;
    /// The headers' date, by which a period of documents is chosen; none for masters, which travel whole, named by
    /// the day they are sent.
    std::optional<ColumnDef> dated;
    /// Where its import window offers to price the lines afresh.
    const Repricing* repricing = nullptr;
};

/// In the order in which the transfer windows offer them.
std::span<const TravellingSet> travellingSets();

} // namespace qnvex::app::exchange
