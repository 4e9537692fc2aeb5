/*
 * Offers mailing labels and an analysis of the prospects, both from the same criteria boxes and
 * the same query. The labels pass through a work table that gives each prospect a number of
 * copies, while the analysis hands the query's rows straight to its layout.
 */
#include "framework/forms.h"
#include "masterdata/prospects/prospects.h"
#include "masterdata/shared/labels.h"
#include "schema/tables/comein.h"
#include "schema/tables/ctmgrade.h"
#include "schema/tables/ctmp.h"
#include "schema/tables/market.h"

namespace qnvex::masterdata {
namespace {

using namespace ctmp;

// The two outputs differ only in what they call the range of markno.
Item filters(const QString& industryCaption) {
    return rows({
        {range(ctmno, "客戶代號 從", {ctmno, "seekctmp"})},
        {range(datadate, "建檔日期 從")},
        {range(gradeno, "等        級 從", {ctmgrade::gradeno, "seekgrade"})},
        {range(markno, industryCaption, {market::markno, "seekmarket"})},
        {blankForAll(combo(comeinno, "客戶來源", listOf(comein::comeinno, comein::comename)))},
    });
}

Report selectProspects(Session& session, const Criteria& criteria) {
    // Each box of filters has its condition here; a box added there narrows nothing until it is
    // joined here as well.
    const Condition wanted = criteria.range(ctmno) && criteria.range(datadate) && criteria.range(gradeno) &&
                             criteria.range(markno) && criteria.equals(comeinno);
    return {.rows = session.store.fetch(from(table).where(wanted))};
}

/// The editor of copies keeps their number in `credit`.
Report oneLabelEach(Session& session, const Criteria& criteria) {
    WorkTable labels({ctmno, textColumn("ctmname", 40), credit, textColumn("addressc", 40), attention, areano});
    // The 1 is set after the append, so that it replaces the credit limit from the prospect's row,
    // which would otherwise be taken for the number of copies.
    for (const Row& prospect : selectProspects(session, criteria).rows)
        labels.append(prospect).set(credit, 1);
    return {.rows = labels};
}

LabelKind mailingLabels() {
    return {
        .caption = "潛在客戶郵寄標籤列印",
        .criteria = filters("行  業  別 從"),
        .papers = {{"連續標籤紙", continuousLabelSize, "lplabelt"},
                   {"A4 標籤紙", sheetLabelSize, "lplabelc"},
                   {"自定標籤", "1排(11*7.7)cm, 版面配置(11*7.7)cm", "lplabelm"}},
        .select = oneLabelEach,
        .editor = "plabbroc",
    };
}

ReportKind analysis() {
    return {.caption = "潛在客戶統計分析",
            .criteria = filters("市場別     從"),
            .layout = "rpctmp",
            .run = selectProspects};
}

} // namespace

void registerProspectReports(FormRegistry& forms) {
    forms.add("plabelp", mailingLabels);
    forms.add("plabelp1", analysis);
}

} // namespace qnvex::masterdata
