// The allowances of a period (期間銷貨折讓明細), a row for each line, with subtotals by company title and invoice kind:
// its total is what the allowances lowered.

#include "core/session/refusals.h"
#include "framework/forms.h"
#include "invoices/allowances/allowances.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/company.h"
#include "schema/tables/obrecp.h"
#include "schema/tables/obritem.h"

namespace qnvex::invoices {
namespace {

// Starts from the allowance lines, so a header without lines yields no row, and the inner join
// drops a line whose header is not found. The company is joined from the left: a line whose
// company title is not on file still appears, without a name.
Report allowanceLines(Session& session, const Criteria& criteria) {
    // All the conditions must hold together: a customer has to fall within the typed range and
    // also satisfy the customer list. The invoice number is tested on the line, the others on its
    // header.
    const Condition wanted = criteria.between(obrecp::datadate) && criteria.range(obrecp::ctmno) &&
                             criteria.range(obrecp::billno) && criteria.range(obritem::recpno) &&
                             criteria.range(obrecp::titleno) && criteria.listed(obrecp::ctmno);
    // Company title and invoice kind lead the sort because the subtotals need the lines of a group
    // side by side; sorted by date first, one group would break into several.
    WorkTable lines = session.store.fetch(
        from(obritem::table)
            .join(obrecp::table, obrecp::billno == obritem::billno)
            .leftJoin(company::table, company::titleno == obrecp::titleno)
            .alsoSelect({obrecp::datadate, obrecp::ctmno, obrecp::ctmname, obrecp::idno, obrecp::titleno,
                         obrecp::datatype, company::titlename})
            .where(wanted)
            .orderBy({obrecp::titleno, obritem::taxmark, obrecp::datadate, obrecp::billno, obritem::line_no}));
    const Decimals decimals = session.decimals();
    return {.rows = std::move(lines),
            .variables = {{"cQtydec", decimals.quantity},
                          {"cAmodec", decimals.amount},
                          {"dBdate", criteria[obrecp::datadate]},
                          {"dEdate", criteria.end(obrecp::datadate)},
                          {"cBctmno", criteria[obrecp::ctmno]},
                          {"cEctmno", criteria.end(obrecp::ctmno)}}};
}

// Each range box is keyed by the column that allowanceLines reads back from the criteria, so a box
// added here filters nothing until its condition is added there.
ReportKind allowanceList() {
    return {
        .caption = "期間銷貨折讓明細",
        .criteria = rows({
            {range(obrecp::datadate, "折讓期間 從")},
            {range(key(obrecp::ctmno, "客戶代號 從", refer::customer)
                       .tip("按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢客戶資料"))},
            {range(obrecp::billno, "折讓單號 從", {obrecp::billno, "seekobrecp"})},
            {range(obritem::recpno, "發票號碼 從")},
            {range(obrecp::titleno, "公司代號 從", {company::titleno, "seekcompany"})},
            {masterdata::customerList(obrecp::ctmno)},
        }),
        .layout = "rpobrecp",
        .run = allowanceLines,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace

void registerAllowanceList(FormRegistry& forms) {
    forms.add("pobrecp", allowanceList);
}

} // namespace qnvex::invoices
