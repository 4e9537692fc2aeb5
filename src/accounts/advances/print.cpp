// The printed advance: what the customer paid, in cash and by cheque.

#include "accounts/advances/advances.h"
#include "core/text/numbers.h"
#include "framework/form/registry.h"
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

/// Its lines are its two ways of paying, the cheque's particulars beside the cheque part.
void listPayments(Session&, const Row& advance, Report& report) {
    report.rows = WorkTable(Shape::of({item, checkno, cashdate, bank, trade::lineMoney}));
    report.rows.append().set(item, "預收現金").set(trade::lineMoney, advance[preout::cashpay]);
    report.rows.append()
        .set(item, "預收期票")
        .set(checkno, advance[preout::checkno])
        .set(cashdate, advance[preout::cashdate])
        .set(bank, advance[preout::paybank])
        .set(trade::lineMoney, advance[preout::chkpay]);
    report.variables["cCapprice"] = capprice(advance[preout::preamt]);
}

trade::SlipPrint advancePrint() {
    return {
        .caption = "預收款單列印",
        .numberCaption = "收款單號",
        .kind = trade::advanceKind(trade::receivables()),
        .layout = "rppreout",
        .complete = listPayments,
        .options = std::vector<Items>{},
    };
}

} // namespace

void registerAdvancePrint(FormRegistry& forms) {
    forms.add("ppreout", [](Session&) { return advancePrint(); });
}

} // namespace qnvex::accounts
