// The printed write-off: the slips that it settles, how it was paid, and its cheques and returns.

#include "accounts/write_offs/write_off_form.h"
#include "framework/form/registry.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/checkin.h"
#include "trade/document/document.h"
#include "trade/print/slip_print.h"

namespace qnvex::accounts {
namespace {

/// The cheques and the returns offset, a line of text for each.
void addChequesAndReturns(const trade::Ledger& ledger, Session& session, const Row& header, Report& report) {
    // The number's column depends on the ledger, so it is looked up by the name that the kind
    // gives.
    const trade::DocumentKind kind = trade::writeOffKind(ledger);
    const auto stored = trade::load(session.store, kind, header.value(kind.number.name).toText());
    // Both lists stay empty when the write-off is not found in the store, and the layout still
    // gets its two variables, as empty text.
    QStringList cheques, returns;
    if (stored) {
        // The four texts go into one `arg` call, which fills all places in a single pass; a "%1"
        // inside a bank's name is therefore left alone.
        for (const Row& cheque : stored->cheques)
            cheques << QString("%1  %2  %3  %4")
                           .arg(cheque[checkin::checkno], session.format(cheque[checkin::cashdate]),
                                cheque[checkin::amount].toString(), cheque[checkin::paybank]);
        for (const Row& line : stored->extraLines)
            returns << line[cashtrb::tradeno];
    }
    // Cheques take a line each, while returns share one: A1 and A2 print as "A1 A2".
    report.variables["cCheques"] = cheques.join(u'\n');
    report.variables["cReturns"] = returns.join(u' ');
}

// `complete` keeps a reference to the ledger and runs later, so the ledger passed in has to
// outlive the returned SlipPrint.
trade::SlipPrint writeOffPrint(const trade::Ledger& ledger, const char* layout, const char* customLayout) {
    return {
        .caption = "沖帳單列印",
        .numberCaption = "沖帳序號",
        .kind = trade::writeOffKind(ledger),
        .layout = layout,
        .complete = [&ledger](Session& session, const Row& header,
                              Report& report) { addChequesAndReturns(ledger, session, header, report); },
        .options = std::vector<Items>{},
        .customLayout = customLayout,
    };
}

} // namespace

// The two forms share writeOffPrint and differ only in ledger, layout and custom layout.
void registerWriteOffPrint(FormRegistry& forms) {
    forms.add("pcashi", [] { return writeOffPrint(trade::receivables(), "rpcashi", "udfrpt_cashin"); });
    forms.add("pcasho", [] { return writeOffPrint(trade::payables(), "rpcasho", "udfrpt_cashout"); });
}

} // namespace qnvex::accounts
