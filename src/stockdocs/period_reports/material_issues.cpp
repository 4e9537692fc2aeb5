// What was issued to production over a period: the materials of the issues.

#include "core/settings/operation.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemp.h"
#include "schema/tables/sup.h"
#include "stockdocs/period_reports/lines.h"
#include "stockdocs/period_reports/period_reports.h"

namespace qnvex::stockdocs {

using namespace smpitemp;

namespace {

/// Which partner the issues show (2:157), and so which one the report may be kept to.
enum Counterpart { none, supplier, customer };

std::optional<Item> partnerBox(Session& session) {
    switch (session.settings[setting::materialIssueCounterpart]) {
    case supplier:
        return beside({withQueryButton(key(supno, "主供應商", refer::supplier).acceptsUnknown(), "supssfmt",
                                       "按此鈕可查詢廠商資料"),
                       lookedUp(sup::supname, "", supno).width(30).tip("廠商名稱")});
    case customer:
        return beside({withQueryButton(key(ctmno, "客戶代號", refer::customer), "ctmsfmt", "按此鈕可查詢客戶資料"),
                       lookedUp(ctm::ctmname, "", ctmno).width(30).tip("客戶名稱")});
    default:
        return std::nullopt;
    }
}

/// Of the one partner that the form has a box for, if any.
Condition ofPartner(const Criteria& criteria) {
    Condition wanted;
    for (const ColumnDef& partner : {ColumnDef(supno), ColumnDef(ctmno)})
        if (criteria.entries().has(partner.name))
            wanted &= criteria.equals(partner);
    return wanted;
}

Report issuedMaterials(Session& session, const Criteria& criteria) {
    // An issue copies its date and its partners into each of its lines.
    const Condition wanted = criteria.between(smop::datadate, tradedate) && criteria.range(goods::goodno, goodno) &&
                             criteria.range(stno) && ofPartner(criteria);
    return {.rows = periodLines(session.store, criteria, table, wanted, {tradedate, tradeno})};
}

ReportKind issueReport(Session& session) {
    std::vector<Items> criteria{
        {range(smop::datadate, "領料期間 從")},
        {range(
            key(goods::goodno, "配件代號 從", refer::goodsItem).tip("按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢貨品資料"))},
        {range(stno, "庫        別 從", refer::warehouse)},
        {historyBox()},
    };
    if (auto partner = partnerBox(session))
        criteria.insert(criteria.begin(), {*partner});
    return {.caption = "期間領料明細表", .criteria = rows(criteria), .layout = "rpdsmop", .run = issuedMaterials};
}

} // namespace

void registerMaterialIssueReports(FormRegistry& forms) {
    forms.add("pdsmop", issueReport);
}

} // namespace qnvex::stockdocs
