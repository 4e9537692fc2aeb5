#pragma once

// Rebuilds the figures that documents keep up step by step. Each run reads and writes inside one transaction, so no
// document is saved in between, and a failed one changes nothing.

#include "core/session/session.h"

namespace qnvex::trade {

/// `dgoods`, and each goods' `quantity`. The lots are rebuilt apart (`retotalLots`).
void retotalStock(Session& session);
/// What lies at customers' counters.
void retotalConsignedStock(Session& session);
void retotalOrderStock(Session& session);
void retotalOverPurchaseStock(Session& session);
void retotalInTransitStock(Session& session);

/// Both ends are included, and a blank end is open.
struct CodeRange {
    QString from = {};
    QString to = {};
};

void recheckCredit(Session& session, const CodeRange& customers);
/// What was paid on slips, and which returns were offset.
void recheckReceipts(Session& session, const CodeRange& slips, const CodeRange& returns);
void recheckPayments(Session& session, const CodeRange& slips, const CodeRange& returns);
/// What was delivered on order lines.
void recheckCustomerOrders(Session& session, const CodeRange& orders);
void recheckPurchaseOrders(Session& session, const CodeRange& orders);
/// What material issues drew on purchase-order lines.
void recheckPurchaseOrderIssues(Session& session, const CodeRange& orders);

} // namespace qnvex::trade
