// The printed counter return, which goes with the goods back to the warehouse, and the printed counter count, which
// the customer signs.

#include "core/text/numbers.h"
#include "salesdocs/consignment/counter_documents.h"
#include "schema/tables/upob.h"
#include "trade/kinds/kinds.h"
#include "trade/print/slip_print.h"

namespace qnvex::salesdocs {
namespace {

/// A counter return carries no tax: its amount is what the goods that came back are worth at their prices.
void addReturnTotals(Session&, const Row& header, Report& report) {
    report.variables["nAmount"] = header[upob::tamount];
    report.variables["cCapprice"] = capprice(header[upob::tamount]);
    report.variables["nTax"] = Decimal();
    report.variables["nTaxmark"] = 0;
}

trade::SlipPrint counterReturnPrint() {
    return {
        .caption = "寄櫃退貨單列印",
        .numberCaption = "退貨單號",
        .kind = trade::kinds::counterReturn(),
        .layout = "rpupob",
        .complete = addReturnTotals,
        .fillsPages = true,
    };
}

trade::SlipPrint counterCountPrint() {
    return {
        .caption = "寄售盤點單列印",
        .numberCaption = "盤點單號",
        .kind = trade::kinds::counterCount(),
        .layout = "rpctmgck",
        .fillsPages = true,
    };
}

} // namespace

void registerCounterReturnPrint(FormRegistry& forms) {
    forms.add("pupob", counterReturnPrint);
}

void registerCounterCountPrint(FormRegistry& forms) {
    forms.add("pctmgck", counterCountPrint);
}

} // namespace qnvex::salesdocs
