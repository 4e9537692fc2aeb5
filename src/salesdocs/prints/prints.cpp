// The sales slip as the customer gets it.

#include "salesdocs/prints/prints.h"

#include "core/settings/import.h"
#include "core/settings/printing.h"
#include "core/settings/report_formats.h"
#include "framework/form/registry.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/kinds/kinds.h"
#include "trade/print/slip_print.h"
#include "trade/print/slip_report.h"

namespace qnvex::salesdocs {
namespace {

using trade::lineMoney;
using trade::SlipPrint;

/// By the options of setting 1:282.
constexpr std::array layouts{
    "rpoutfmt",  "rpoutfmt1", "rpoutfmt2", "rpoutfmt3", "rpoutfmta5", "rpoutfmt",
    "rpoutfmt6", "rpoutfmt7", "rpoutfmt8", "rpoutfmt9", "rpoutfmta",  "rpoutfmta4",
    "rpoutfmtc", "rpoutfmtd", "rpoutfmte", "rpoutfmtf", "rpoutfmtg",
};
// These numbers are looked up in layouts through ofFormat, so both must stay in step. The table
// holds rpoutfmt twice; dropping the second as a duplicate would move the entries after it.
enum Format { packages = 2, noPrices = 5, invoicePrinter = 13, receiptPrinter = 15 };

/// A processing fee prints as a second price of the line that it follows, whose amount includes it.
WorkTable withFeesFolded(const WorkTable& lines) {
    // A fee belongs to the row before it, so the lines must already be in their final order.
    // Amounts 100, fee 20, fee 5, 300 become two rows of 125 and 300.
    WorkTable folded(lines.shape());
    for (const Row& line : lines) {
        // A fee with no row before it has nothing to be added to, so it is kept as a row of its
        // own and its amount is not lost.
        if (line[opitem::wkmark] != 1 || folded.empty())
            folded.append(line);
        else
            folded[folded.size() - 1].add(lineMoney, line[lineMoney]);
    }
    return folded;
}

// The order of the steps matters: sorting decides which row a fee follows, folding removes rows,
// and numbering comes last.
void completeSlip(Session& session, const Row& header, Report& report) {
    const Settings& settings = session.settings;
    report.rows.sort({opitem::btype});
    if (settings[setting::processingFees])
        report.rows = withFeesFolded(report.rows);
    // Numbered after the folding, so the printed numbers have no gaps: three rows folded into two
    // are numbered afresh.
    trade::renumber(report.rows);

    // A return that a receipt has written off is in the payments already.
    const Query returns = from(outback::table)
                              .where(outback::ctmno == header[outp::ctmno] &&
                                     outback::otradeno == header[outp::tradeno] && outback::paymark != 2)
                              .select({outback::tamount});
    // lFees repeats the setting that decided on the folding, so the layout can tell whether
    // amounts include fees. nReturned sums the returns of this customer and slip selected above.
    report.variables.insert({
        {"cIsod", settings[setting::salesIsoNumber]},
        {"cIsos", settings[setting::salesIsoRevision]},
        {"cLogo", settings[setting::logoPath]},
        {"cFooter", trade::footerText(session, header[outp::signo])},
        {"lFees", settings[setting::processingFees]},
        {"nReturned", session.store.fetch(returns).sum(outback::tamount)},
    });
}

// The common base of the slip prints here. The format picks the layout, and only format 5 hides
// prices; callers change the result afterwards where they need something else.
SlipPrint inFormat(int format) {
    return {.caption = "銷貨單資料列印",
            .numberCaption = "銷貨單號",
            .kind = trade::kinds::salesSlip(),
            .layout = trade::ofFormat(layouts, format),
            .complete = completeSlip,
            .hidesPrices = format == noPrices};
}

// The setting is read when the print is made, so a change takes effect at the next opening.
SlipPrint asChosen(Session& session) {
    return inFormat(session.settings[setting::salesSlipFormat]);
}

// The format is fixed at 2, for which inFormat leaves prices visible; the package setting then
// decides in its place.
SlipPrint inPackages(Session& session) {
    SlipPrint print = inFormat(packages);
    print.hidesPrices = session.settings[setting::packagePrintHidesPrices];
    return print;
}

// Replaces only the layout and keeps the rest of the chosen format. If the setting is 5, prices
// therefore stay hidden here too.
SlipPrint bySize(Session& session) {
    SlipPrint print = asChosen(session);
    print.layout = "rpoutcolor";
    print.bySize = true;
    return print;
}

} // namespace

// Two names share asChosen, and the last two fix their format whatever the setting says. The batch
// print is registered from here, so a caller needs no separate call for it.
void registerSalesPrints(FormRegistry& forms) {
    forms.add("poutput", asChosen);
    forms.add("poutput1", inPackages);
    forms.add("poutput2", asChosen);
    forms.add("poutpcolor", bySize);
    forms.add("poutpute", [] { return inFormat(invoicePrinter); });
    forms.add("poutpute2", [] { return inFormat(receiptPrinter); });
    registerBatchSlipPrint(forms);
}

} // namespace qnvex::salesdocs
