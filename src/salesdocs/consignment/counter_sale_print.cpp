// The printed counter sale, which the customer signs for what it sold off its counter.

#include "core/text/numbers.h"
#include "salesdocs/consignment/consignment.h"
#include "schema/tables/upoi.h"
#include "trade/kinds/kinds.h"
#include "trade/print/slip_print.h"

namespace qnvex::salesdocs {
namespace {

void addTotals(Session&, const Row& header, Report& report) {
    report.variables["nAmount"] = header[upoi::amount];
    report.variables["nTax"] = header[upoi::tax];
    report.variables["nTaxmark"] = header[upoi::taxmark];
    report.variables["cCapprice"] = capprice(header[upoi::tamount]);
}

trade::SlipPrint counterSalePrint() {
    return {
        .caption = "寄售銷貨單列印",
        .numberCaption = "寄售銷貨單號",
        .kind = trade::kinds::counterSale(),
        .layout = "rpupoi",
        .complete = addTotals,
        .fillsPages = true,
    };
}

} // namespace

void registerCounterSalePrint(FormRegistry& forms) {
    forms.add("pupoi", counterSalePrint);
}

} // namespace qnvex::salesdocs
