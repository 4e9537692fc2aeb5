// The purchase requirement on paper: its stored lines, with or without their unit prices.

#include "core/lookup/lookup.h"
#include "framework/forms.h"
#include "purchasing/refusals.h"
#include "purchasing/requirements/requirement_form.h"
#include "purchasing/requirements/requirements.h"
#include "schema/tables/require.h"
#include "schema/tables/sup.h"
#include "trade/print/slip_print.h"

namespace qnvex::purchasing {
namespace {

constexpr auto withPrices = logicalColumn("chkbox1");

/// The supplier of a requirement kept to one, as its layouts print it.
void completeRequirement(Session& session, const Row& header, Report& report) {
    const Row supplier = session.store.firstOrBlank(from(sup::table).where(sup::supno == header[require::supno]));
    report.variables.insert({
        {"cSupname", supplier[sup::supname]},
        {"cTel", supplier[sup::tel1]},
        {"cFax", supplier[sup::fax1]},
        {"cAttention", supplier[sup::attention]},
    });
}

trade::SlipPrint requirementPrint() {
    return {
        .caption = "配件採購需求單列印",
        .numberCaption = "需求單號",
        .kind = requirements::kind(),
        .layout = "rpscbom",
        .complete = completeRequirement,
        .options = std::vector<Items>{{check(withPrices, "加印單價")}},
        .layoutBy = [](const Criteria& criteria) -> QString { return criteria[withPrices] ? "rpscbom2" : "rpscbom"; },
        .customLayout = "udfrpt_bomse",
        .missingLayout = refusals::layoutMissing,
        // It says nothing of its own: a requirement without stored lines prints without lines.
        .printsUnstored = true};
}

} // namespace

void registerRequirementPrints(FormRegistry& forms) {
    forms.add("pscbom", requirementPrint);
}

} // namespace qnvex::purchasing
