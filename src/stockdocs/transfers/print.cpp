// The printed transfer.

#include "core/settings/operation.h"
#include "framework/form/registry.h"
#include "schema/tables/tritem.h"
#include "stockdocs/transfers/transfer_form.h"
#include "trade/amounts/totals.h"
#include "trade/kinds/kinds.h"
#include "trade/print/slip_print.h"

namespace qnvex::stockdocs {
namespace {

/// A transfer's lines are priced in `salepricea`.
void addMoney(Session& session, const Row&, Report& report) {
    // The amount is worked out here, from quantity and `salepricea` at the session's amount
    // decimals, and put under the name "money" for the layout to find.
    const int decimals = session.decimals().amount;
    for (Row& line : report.rows)
        line.setValue("money", trade::lineAmount(line, decimals, tritem::salepricea));
    // The layout gets both settings as 1 or 0, so it can tell a priced transfer from a plain move,
    // and a warehouse per line from one for the slip.
    report.variables["nPriced"] = session.settings[setting::transferHasCustomer] ? 1 : 0;
    report.variables["nPerLine"] = session.settings[setting::transferDestinationPerLine] ? 1 : 0;
}

// Both prints share this description; `bySize` picks the layout file and is also handed on to the
// print itself.
trade::SlipPrint transferPrint(const Settings& settings, bool bySize) {
    return {
        .caption = "調撥單列印",
        .numberCaption = "調撥單號",
        .kind = trade::kinds::transfer(),
        .layout = bySize ? "rptrancolor" : "rptran",
        .complete = addMoney,
        .bySize = bySize,
        .fillsPages = true,
        // A plain move between warehouses has no prices to print.
        .hidesPrices = !settings[setting::transferHasCustomer],
    };
}

} // namespace

// The transfer form names one of these two by setting `transferPrintBySize`, so the names must
// match those in its `editorOf`.
void registerTransferPrints(FormRegistry& forms) {
    forms.add("ptran", [](Session& session) { return transferPrint(session.settings, false); });
    forms.add("ptrancolor", [](Session& session) { return transferPrint(session.settings, true); });
}

} // namespace qnvex::stockdocs
