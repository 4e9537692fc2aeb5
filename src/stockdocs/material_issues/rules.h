#pragma once

// The rules of material issues: the materials that the products of an issue need through their bills, the save and
// delete, the conversion of the products into a stock receipt, and the lines that other documents offer.

#include "trade/document/document.h"
#include "trade/document/kind.h"

namespace qnvex::stockdocs {

/// 展料方式 and 合計方式 as an issue's header holds them.
struct Explosion {
    /// 單階: the products' own bills only, where otherwise each branch goes down to its leaves or to the depth that
    /// setting 1:266 allows.
    bool singleLevel = false;
    /// 加總: one line for each goods and warehouse, without the product that it is for.
    bool merged = true;

    /// 1 is single level and anything else leaf level; 2 keeps lines apart and anything else merges. A new issue
    /// holds 0 in both.
    static Explosion of(const Row& header);
};

/// The materials for the product lines, each issued from its product line's warehouse. A product without a bill of
/// materials is issued as itself. Kept apart, they are in the order of product, goods and warehouse; merged, of goods
/// and warehouse.
WorkTable explodeProducts(Session& session, const std::vector<Row>& products, const Explosion& explosion);

/// What saving, editing and deleting an issue does: the materials leave stock and count against the purchase-order
/// lines that they name; the products move nothing.
trade::DocumentKind materialIssue();

/// 轉入庫: turns the stored products of an issue into a stock receipt dated today, each at its own cost or, where it
/// has none, at the goods' cost, saved as the receipt form saves it, and marks the issue with its number, all in one
/// transaction. Refuses an issue that is converted already, as the store holds it then. Returns the receipt's number.
QString convertToReceipt(Session& session, const QString& issue);

// What the product lines are brought in from, each with `goodno` and `tradeqty`.

/// The lines of a sales slip, by goods.
WorkTable salesSlipProducts(Store& store, const QString& slip);
/// The ordered quantities of a customer order's lines, by goods.
WorkTable orderProducts(Store& store, const QString& order);
/// Every goods line sold in the period, by goods; with 2:176 the single-level components of what was sold instead,
/// where a sale that named a replacement (`goodno2` by `goodno3`) takes it.
WorkTable periodSalesProducts(Session& session, Date from, Date to);

/// The purchase-order lines that materials may be drawn against: received, and not all issued; the newest orders
/// first. Each with `goodname`, and with `tradeqty` what is still to be issued.
WorkTable openPurchaseLines(Store& store, const QString& goods = {});
/// What a purchase-order line has not yet issued; 0 when there is no such line.
Decimal notIssued(Store& store, const QString& order, const QString& goods, Date due);

} // namespace qnvex::stockdocs
