/*
 * Offers the policies as functions without arguments, each returning its `PostingPolicy` by value,
 * so a caller may keep or alter its copy without touching another's. The values are put together
 * in the source file, and these declarations need only the policy type.
 */
#pragma once

#include "trade/document/posting_policy.h"

/// How each line table moves the counters, in its fullest layout.
namespace qnvex::trade::policies {

PostingPolicy sale();
PostingPolicy saleAccessory();
PostingPolicy salesReturn();
PostingPolicy receiving();
PostingPolicy purchaseReturn();
PostingPolicy transfer();
PostingPolicy stocktaking();
PostingPolicy materialIssue();
PostingPolicy stockReceipt();
PostingPolicy lending();
PostingPolicy lendingReturn();
PostingPolicy exchange();
PostingPolicy customerOrder();
PostingPolicy purchaseOrder();
PostingPolicy requirement();
PostingPolicy placement();
PostingPolicy placementAccessory();
PostingPolicy counterReturn();
PostingPolicy counterCount();
PostingPolicy counterSale();

} // namespace qnvex::trade::policies
