// The printed commercial invoice and packing list, which go with the goods and the customs papers.

#include "salesdocs/export/export.h"
#include "schema/tables/com.h"
#include "schema/tables/invoice.h"
#include "schema/tables/packing.h"
#include "trade/kinds/exports.h"
#include "trade/print/slip_print.h"

namespace qnvex::salesdocs {
namespace {

/// The heading that the document names by its company code, or the firm's first one.
void addHeading(Session& session, const QString& code, Report& report) {
    // An unknown code falls back to the company with the lowest comno. If there is no company at
    // all the row is blank, and the heading prints empty instead of failing.
    const auto named = session.store.first(from(com::table).where(com::comno == code));
    const Row heading = named ? *named : session.store.firstOrBlank(from(com::table).orderBy({com::comno}));
    // The title in etitle goes first, and the plain title stands in where that is empty.
    report.variables["cComTitle"] = heading[com::etitle].isEmpty() ? heading[com::title] : heading[com::etitle];
    // The three parts are joined by single spaces, and trimming removes the blanks that empty
    // parts leave at either end.
    report.variables["cComAddress"] =
        QStringList{heading[com::eaddress1], heading[com::eaddress2], heading[com::eaddress3]}.join(u' ').trimmed();
    report.variables["cComTel"] = heading[com::tel];
}

// Takes the amounts as the header keeps them, without adding up the lines again.
void addInvoiceTotals(Session& session, const Row& header, Report& report) {
    addHeading(session, header[invoice::titleno], report);
    report.variables["nAmount"] = header[invoice::amount];
    report.variables["nTotal"] = header[invoice::chaamt];
    // An export invoice bears no tax, so the tax variables are set to zero.
    report.variables["nTax"] = Decimal();
    report.variables["nTaxmark"] = 0;
}

// Adds up the printed rows with packedTotals, the function behind the form's totals row, so both
// follow the same rules.
void addPackedTotals(Session& session, const Row& header, Report& report) {
    // The invoice passes its titleno here; a packing list passes no company code.
    addHeading(session, {}, report);
    std::vector<Row> lines;
    for (const Row& line : report.rows)
        lines.push_back(line);
    const trade::kinds::PackedTotals packed = trade::kinds::packedTotals(lines);
    report.variables["nCartons"] = packed.cartons;
    report.variables["nNet"] = packed.net;
    report.variables["nGross"] = packed.gross;
    report.variables["nVolume"] = packed.volume;
    (void)header;
}

} // namespace

// The names are those given in invoiceEditor and packingEditor. Each print uses the same document
// kind as its form, and its complete function supplies the heading and totals.
void registerExportPrints(FormRegistry& forms) {
    forms.add("pinvoice", [] {
        return trade::SlipPrint{.caption = "INVOICE列印",
                                .numberCaption = "INVOICE No",
                                .kind = trade::kinds::exportInvoice(),
                                .layout = "rpinvoice",
                                .complete = addInvoiceTotals};
    });
    forms.add("ppacking", [] {
        return trade::SlipPrint{.caption = "PACKING列印",
                                .numberCaption = "Packing No",
                                .kind = trade::kinds::packingList(),
                                .layout = "rppacking",
                                .complete = addPackedTotals};
    });
}

} // namespace qnvex::salesdocs
