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
void addChequesAndReturns(Session& session, const Row& header, Report& report) {
    const trade::DocumentKind kind = trade::writeOffKind(trade::receivables());
    const auto stored = trade::load(session.store, kind, header.value(kind.number.name).toText());
    QStringList cheques, returns;
    if (stored) {
        for (const Row& cheque : stored->cheques)
            cheques << QString("%1  %2  %3  %4")
                           .arg(cheque[checkin::checkno], session.format(cheque[checkin::cashdate]),
                                cheque[checkin::amount].toString(), cheque[checkin::paybank]);
        for (const Row& line : stored->extraLines)
            returns << line[cashtrb::tradeno];
    }
    report.variables["cCheques"] = cheques.join(u'\n');
    report.variables["cReturns"] = returns.join(u' ');
}

trade::SlipPrint writeOffPrint() {
    return {
        .caption = "沖帳單列印",
        .numberCaption = "沖帳序號",
        .kind = trade::writeOffKind(trade::receivables()),
        .layout = "rpcashi",
        .complete = addChequesAndReturns,
        .options = std::vector<Items>{},
        .customLayout = "udfrpt_cashin",
    };
}

} // namespace

void registerWriteOffPrint(FormRegistry& forms) {
    forms.add("pcashi", writeOffPrint);
}

} // namespace qnvex::accounts
