#pragma once

// Every road by which the firm makes a sale or takes one back, each as a clerk would take it, so that what must hold
// of every sale is tested on every road. A road added to the program joins these tests by a row of `saleRoads()` or
// `returnRoads()`.

#include "support/clerk.h"

#include <functional>

namespace qnvex {

/// One sale: so many of the goods at a price, for a customer, out of a warehouse.
struct Sale {
    QString customer = "C1";
    QString goods = "G1";
    Decimal quantity = 5;
    Decimal price = 123;
    /// What each of the goods cost.
    Decimal cost = 80;
    QString warehouse = "W1";
    /// Of those, how many a return takes back.
    Decimal returned = 2;
};

/// A road that stores a sales slip (`outp`). It leaves the clerk with no form open.
struct SaleRoad {
    QString name;
    std::function<void(TestFirm&, Clerk&, const Sale&)> sell;
    /// The slip is paid as it is stored, so that nothing of it is owed.
    bool paid = false;
};

/// A road that stores a sales return (`outback`) of a sale that `soldBy` made, whose slip is `slip`.
struct ReturnRoad {
    QString name;
    QString soldBy;
    std::function<void(TestFirm&, Clerk&, const Sale&, const QString& slip)> takeBack;
    /// The return is paid back as it is stored.
    bool paid = false;
};

/// The road that the others are held to: the slip form in its full layout.
inline const QString slipForm = "銷貨單";

const std::vector<SaleRoad>& saleRoads();
const std::vector<ReturnRoad>& returnRoads();
const SaleRoad& saleRoad(const QString& name);

/// A shop at the factory settings but for whole amounts, with what every road needs to sell the sale's goods to its
/// customer: a salesperson, the customer and a walk-in customer, the goods in stock in the warehouse, which is the
/// front desk's, a category and a menu for the touch screens, tables for the table maps, and the user logged in made
/// a salesperson too.
void openShop(TestFirm& firm, const Sale& sale);

} // namespace qnvex
