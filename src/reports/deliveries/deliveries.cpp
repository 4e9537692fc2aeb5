/*
 * Builds the delivery person range that the delivery profit and delivery list panels share, and
 * passes the registry on to the three registration functions.
 */
#include "reports/deliveries/deliveries.h"

#include "masterdata/references.h"
#include "reports/deliveries/kinds.h"
#include "schema/tables/outp.h"
#include "schema/tables/sender.h"

namespace qnvex::reports {

Range senderRange() {
    return range(key(outp::sender, "送貨人員 從", {sender::sender, "seeksender"}).acceptsUnknown());
}

void registerDeliveries(FormRegistry& forms) {
    registerDeliveryProfit(forms);
    registerDeliveryLists(forms);
    registerKindProfit(forms);
}

} // namespace qnvex::reports
