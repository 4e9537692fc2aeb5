// The printed advance: what the partner paid, or was paid, in cash and by cheque.

#include "accounts/advances/advances.h"
#include "core/lookup/lookup.h"
#include "core/text/numbers.h"
#include "framework/form/registry.h"
#include "schema/tables/account.h"
#include "schema/tables/prein.h"
#include "schema/tables/preout.h"
#include "trade/print/slip_print.h"
#include "trade/print/slip_report.h"
#include "trade/settlement/advance.h"
#include "trade/settlement/ledger.h"

namespace qnvex::accounts {
namespace {

constexpr auto item = textColumn("item", 10);
constexpr auto checkno = textColumn("checkno", 10);
constexpr auto cashdate = dateColumn("cashdate");
constexpr auto bank = textColumn("bank", 20);

/// Its lines are its two ways of paying, the cheque's particulars beside the cheque part: the bank that the customer's
/// cheque is drawn on, or the firm's account that pays the supplier's.
void listPayments(const Row& advance, Report& report, const QString& cash, const QString& cheque,
                  const QString& drawnOn) {
    report.rows = WorkTable(Shape::of({item, checkno, cashdate, bank, trade::lineMoney}));
    report.rows.append().set(item, cash).set(trade::lineMoney, advance[preout::cashpay]);
    report.rows.append()
        .set(item, cheque)
        .set(checkno, advance[preout::checkno])
        .set(cashdate, advance[preout::cashdate])
        .set(bank, drawnOn)
        .set(trade::lineMoney, advance[preout::chkpay]);
    report.variables["cCapprice"] = capprice(advance[preout::preamt]);
}

trade::SlipPrint customerPrint() {
    return {
        .caption = "預收款單列印",
        .numberCaption = "收款單號",
        .kind = trade::advanceKind(trade::receivables()),
        .layout = "rppreout",
        .complete =
            [](Session&, const Row& advance, Report& report) {
                listPayments(advance, report, "預收現金", "預收期票", advance[preout::paybank]);
            },
        .options = std::vector<Items>{},
    };
}

trade::SlipPrint supplierPrint() {
    return {
        .caption = "預付款單列印",
        .numberCaption = "付款單號",
        .kind = trade::advanceKind(trade::payables()),
        .layout = "rpprein",
        .complete =
            [](Session& session, const Row& advance, Report& report) {
                const QString account =
                    getfldname(session.store, account::accname, account::accno, advance[prein::accno]);
                listPayments(advance, report, "預付現金", "預付期票", account.trimmed());
            },
        .options = std::vector<Items>{},
    };
}

} // namespace

void registerAdvancePrint(FormRegistry& forms) {
    forms.add("ppreout", [](Session&) { return customerPrint(); });
    forms.add("pprein", [](Session&) { return supplierPrint(); });
}

} // namespace qnvex::accounts
