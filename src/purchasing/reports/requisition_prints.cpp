// The printed requisition.

#include "core/lookup/lookup.h"
#include "core/settings/prices.h"
#include "framework/form/registry.h"
#include "purchasing/refusals.h"
#include "purchasing/requisitions/requisition_form.h"
#include "schema/tables/case.h"
#include "schema/tables/poitem.h"
#include "schema/tables/prepo.h"
#include "schema/tables/sales.h"
#include "schema/tables/sup.h"
#include "trade/kinds/kinds.h"
#include "trade/print/slip_print.h"

namespace qnvex::purchasing {
namespace {

// Offered as an option of the print and read back in arrangeRequisition.
constexpr auto byLineNumber = logicalColumn("bylineno");

/// The supplier, buyer and project by name. A requisition without lines is not printed.
void completeRequisition(Session& session, const Row& header, Report& report) {
    // Refused before any lookup is made, with a message shown as information.
    if (report.rows.empty())
        throw Refusal(refusals::noData, BoxKind::information);
    Store& store = session.store;
    // A supplier that is not on file gives a blank row, so its name, contact, telephone and fax
    // print empty and the requisition still prints. One read serves all four.
    const Row supplier = store.firstOrBlank(rowsWith({{sup::supno, header[prepo::supno]}}));
    report.variables.insert({
        {"cSupname", supplier[sup::supname]},
        {"cAttention", supplier[sup::attention]},
        {"cTel", supplier[sup::tel1]},
        {"cFax", supplier[sup::fax1]},
        {"cSalesname", getfldname(store, sales::salesname, sales::salesno, header[prepo::salesno])},
        {"cCasename", getfldname(store, case_::casename, case_::caseno, header[prepo::caseno])},
    });
}

/// In the order of entry, or by goods code.
void arrangeRequisition(Session&, const Criteria& criteria, Report& report) {
    if (criteria[byLineNumber])
        report.rows.sort({poitem::line_no});
    else
        report.rows.sort({poitem::goodno});
}

trade::SlipPrint requisitionPrint(Session& session) {
    // Setting 1:376 chooses the A4 layout at "0", and the Letter one otherwise.
    const QString layout = session.settings[setting::quantityEntryWindow] == 0 ? "rpprepo" : "rpprepo1";
    // The parts work through the shared report: completeRequisition adds the names to its
    // variables, and arrangeRequisition orders its rows. The box in the options must stay as long
    // as arrangeRequisition reads it.
    return {.caption = "請購單列印",
            .numberCaption = "請購單號",
            .kind = trade::kinds::requisition(),
            .layout = layout,
            .complete = completeRequisition,
            .options = std::vector<Items>{{check(byLineNumber, "依輸入順序排序")}},
            .arrangeLines = arrangeRequisition,
            .customLayout = "udf_rpprepo",
            .missingLayout = refusals::layoutMissing};
}

} // namespace

void registerRequisitionPrints(FormRegistry& forms) {
    forms.add("pprepo", requisitionPrint);
}

} // namespace qnvex::purchasing
