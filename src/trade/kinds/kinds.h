#pragma once

#include "trade/document/kind.h"

/// The documents that move counters, as far as they share rules. A business area takes a copy and adds its own hooks.
namespace qnvex::trade::kinds {

/// Has neither the credit rules nor the full form's totals; its `checks` are the shortage tests alone.
DocumentKind salesSlip();
/// `output1` and `output2`.
DocumentKind simpleSalesSlip();
DocumentKind cashierSlip();
DocumentKind salesReturn();
DocumentKind simpleSalesReturn();

/// Has neither lot numbering nor the moving average.
DocumentKind receiving();
DocumentKind simpleReceiving();
DocumentKind purchaseReturn();
DocumentKind simplePurchaseReturn();

DocumentKind transfer();
DocumentKind stocktaking();
/// `lines` are the materials, `extraLines` the products.
DocumentKind materialIssue();
DocumentKind stockReceipt();

DocumentKind lending();
DocumentKind lendingReturn();
DocumentKind exchange();

DocumentKind customerOrder();
/// Moves no counter: header, lines and, as `extraLines`, the combination rows under the lines.
DocumentKind customerQuotation();
DocumentKind purchaseOrder();
/// Moves no counter: a planning document that a purchase order may copy. Saved with or without supplier and lines.
DocumentKind requisition();
DocumentKind requirement();

/// Goods placed at a customer's counter: out of the warehouse and its lot onto the counter; its accessory lines, as
/// `extraLines`, issue goods to the counter or take them back.
DocumentKind placement();
/// Goods taken back from a customer's counter into a warehouse, and the lot that they left.
DocumentKind counterReturn();
/// A count of a customer's counter: each goods' counter takes what was counted over the book of the count's day.
/// Where its shortage is billed (`tradeno`), the slip follows its edits and goes with it.
DocumentKind counterCount();
/// Inside the caller's transaction, bills what the stored count found missing at the counter on a sales slip that moves
/// no stock (`stmark` 1, `ctmgkno` the count's number), at each line's `price`, and returns the slip's number. Refuses
/// a count that found nothing missing.
QString billShortage(Session& session, const Document& count);

/// What a customer sold off its counter: the goods leave the counter, and a sales slip that moves no stock
/// (`stmark` 1, `upno` the sale's number) carries the price, the tax, the invoice and the receivable.
DocumentKind counterSale();
/// A plan to move goods from customers' counters to others': it moves nothing itself. Its 轉單 (`distribute`,
/// `trade/consignment/distribution.h`) makes the counter returns and the placements that move them.
DocumentKind counterDistribution();

/// A settlement of the commission on consigned goods: its lines are the sales and return lines that it takes, once
/// each; its extra lines the entries of its voucher. Its supplier totals are rows of its own, written with it.
DocumentKind commissionSettlement();
/// Goods shared out among customers: its goods to distribute (`lines`), its allotments of each goods to each customer
/// (`extraLines`) and its customers (`cheques`, the third set of lines). It moves no counter; an allotment becomes a
/// customer order's line when the distribution is made into orders, and no allotments of a goods come to more than
/// the quantity to distribute.
DocumentKind distribution();

/// Refuses a direct change of a counter return or a placement that the 轉單 of distribution `distribution` made: what
/// it moves is what the distribution says.
[[noreturn]] void refuseDistributedChange(const QString& distribution);

/// Refuses to `verb` (修改, 刪除) a sales slip made from a counter sale or a counter check, other than through it.
void refuseConsignmentSlip(const Row& slip, const QString& verb);

} // namespace qnvex::trade::kinds
