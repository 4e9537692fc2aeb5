// The printed placement, which goes with the goods to the customer's counter.

#include "core/text/numbers.h"
#include "salesdocs/consignment/consignment.h"
#include "schema/tables/cabinet.h"
#include "trade/kinds/kinds.h"
#include "trade/print/slip_print.h"

namespace qnvex::salesdocs {
namespace {

/// A placement carries no tax: its amount is what the goods at the counter are worth at their prices.
void addTotals(Session&, const Row& header, Report& report) {
    report.variables["nAmount"] = header[cabinet::tamount];
    report.variables["cCapprice"] = capprice(header[cabinet::tamount]);
    report.variables["nTax"] = Decimal();
    report.variables["nTaxmark"] = 0;
}

trade::SlipPrint placementPrint() {
    return {
        .caption = "寄售上櫃單列印",
        .numberCaption = "上櫃單號",
        .kind = trade::kinds::placement(),
        .layout = "rpcabinet",
        .complete = addTotals,
        .fillsPages = true,
    };
}

} // namespace

void registerPlacementPrint(FormRegistry& forms) {
    forms.add("pcabinet", placementPrint);
}

} // namespace qnvex::salesdocs
