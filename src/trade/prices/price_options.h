#pragma once

#include "trade/prices/price_rule.h"

/// The ways in which a sales line or a return line comes by its price.
namespace qnvex::trade::pricing {

// For standardPriceOf().
extern const PriceOptions typedGoods;
extern const PriceOptions gridDefault;
extern const PriceOptions enteringQuantity;

/// The batch, category and size-and-colour fills.
extern const PriceOptions fills;
/// Lines copied from a receiving slip.
extern const PriceOptions copied;
extern const PriceOptions lots;
/// "Txt匯入", and "Txt轉入", which knows no category rates.
extern const PriceOptions textImport;
extern const PriceOptions textTransfer;
extern const PriceOptions barcode;
/// The cashier's sale, and the touch screen's item tile, which keeps only the price.
extern const PriceOptions cashier;
/// The item tile on the server's tables: as the cashier, but dealer levels end at the fifth, and discount goods are
/// priced by the rule as any other goods.
extern const PriceOptions serverItemTile;
/// A new rate in the header. Of the result, only the price goes to the lines.
extern const PriceOptions slipRate;
extern const PriceOptions simpleSlipRate;

extern const PriceOptions packageLayout;   // output1
extern const PriceOptions listPriceLayout; // output2
extern const PriceOptions simpleBulkFill;

extern const PriceOptions salesReturn;
extern const PriceOptions listPriceReturn; // outpback3
extern const PriceOptions listPriceReturnBatch;

// Imported lines priced afresh by this installation's settings.

/// Sales slips of an exchange set, by importedSalesPriceRule(): the level price is also the standard price at a rate
/// of 100; a level beyond the tenth has the list price; the slip's rate needs dealer levels; the rates spare discount
/// goods; a missing customer price is the list price.
extern const PriceOptions importedSales;
/// Customer orders of an exchange set and the older lines file, by importedLinePriceRule(): levels end at the fifth,
/// and the last price stands only without dealer levels; of the older lines, only from lines not carried forward.
extern const PriceOptions importedOrders;
extern const PriceOptions importedOlderLines;

/// Stock transfer lines, by salesPriceRule(): without dealer levels; the list price and what the rates apply to lose
/// the tax for a customer whose prices include it, while the last and the customer's price keep the list price with
/// the tax beside them; the last price is a transfer's. The transfer fills the line from it by rules of its own.
extern const PriceOptions transfer;

// Quotations. Their rule (1:245) reads the dealer levels of 1:274, and a level beyond the tenth has no price.

/// A line's goods entered, the batch and category fills, the line import and the header's rate.
extern const PriceOptions quotation;

// The customer order, by orderPriceRule().

/// Leaving a line's goods code: the price is also the standard price, at a rate of 100 where no rate applies.
extern const PriceOptions orderEntry;
/// Entering the price cell of a line without a price: the list and last prices set the price alone.
extern const PriceOptions orderCell;
/// The batch, category and size-and-colour fills, which take the last price with dealer levels too.
extern const PriceOptions orderBatch;

// The packing form of customer orders, by orderPriceRule().

/// Entering a line's quantity or price cell: the order's rules as far as its whole discount, the list and last prices
/// setting the price alone.
extern const PriceOptions packedOrder;

} // namespace qnvex::trade::pricing
