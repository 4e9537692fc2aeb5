/*
 * Calls the factory function of each kind and gathers the results into one list; nothing is
 * cached, so every call builds its DocumentKind values afresh.
 */
#include "trade/kinds/every_kind.h"

#include "trade/invoices/allowance.h"
#include "trade/kinds/exports.h"
#include "trade/kinds/kinds.h"
#include "trade/settlement/advance.h"
#include "trade/settlement/write_off.h"

namespace qnvex::trade {

std::vector<DocumentKind> everyKind() {
    using namespace kinds;
    // The braces fill the vector through an initializer list, which copies its elements, so
    // DocumentKind has to stay copyable, hooks included. Write-off and advance each appear twice,
    // as one factory serves both sides and takes the side as its argument.
    return {salesSlip(),
            simpleSalesSlip(),
            cashierSlip(),
            salesReturn(),
            simpleSalesReturn(),
            receiving(),
            simpleReceiving(),
            purchaseReturn(),
            simplePurchaseReturn(),
            transfer(),
            stocktaking(),
            materialIssue(),
            stockReceipt(),
            lending(),
            lendingReturn(),
            exchange(),
            customerOrder(),
            customerQuotation(),
            purchaseOrder(),
            requisition(),
            requirement(),
            distribution(),
            placement(),
            counterReturn(),
            counterCount(),
            counterSale(),
            commissionSettlement(),
            counterDistribution(),
            writeOffKind(receivables()),
            advanceKind(receivables()),
            advanceKind(payables()),
            writeOffKind(payables()),
            invoices::allowanceKind(),
            exportInvoice(),
            packingList()};
}

} // namespace qnvex::trade
