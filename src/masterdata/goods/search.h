#pragma once

// What the goods query dialogs and the batch pickers find. Discontinued goods are found like any others.

#include "core/output/criteria.h"
#include "core/session/session.h"

namespace qnvex::masterdata {

/// How many of the custom fields the searches offer.
inline constexpr int searchedGoodsFields = 15;

/// Boxes of the query for document lines, and the columns that they add to what it finds.
inline constexpr auto customerGoodsCode = textColumn("ctmgno", 30);
inline constexpr auto supplierGoodsCode = textColumn("sgoodno1", 30);
/// The supplier who has quoted, as against the main supplier.
inline constexpr auto quotingSupplier = textColumn("quotesupno", 10);

/// Columns that a batch picker puts beside those of the goods.
namespace batch {
inline constexpr auto chktype = integerColumn("chktype");
inline constexpr auto tradeqty = numberColumn("tradeqty", 13, 3);
inline constexpr auto saleprice = numberColumn("saleprice", 14, 4);
inline constexpr auto saleprice2 = numberColumn("saleprice2", 14, 4);
} // namespace batch

/// Both refuse to search without any condition.
WorkTable findGoods(Session& session, const Criteria& criteria);
WorkTable findGoodsForLine(Session& session, const Criteria& criteria);

/// No rows yet, with every column of a batch picker's list.
WorkTable emptyBatch();
WorkTable batchFromGoods(Session& session, const Criteria& criteria);
/// Each item that the customer has bought within the criteria's dates, once.
WorkTable batchFromSales(Session& session, const Criteria& criteria, const QString& customer);

/// The `supno`, `supname`, `sgoodno`, `datadate`, `unit`, `curtype` and `saleprice` of an item's quotes, newest first.
WorkTable supplierQuotes(Store& store, const QString& code);
/// An item's `dgoods` rows, by warehouse.
WorkTable stockByWarehouse(Store& store, const QString& code);

} // namespace qnvex::masterdata
