// 期間還貨明細表: the return lines of a period, each beside the lent line that it returned as that line stands now.

#include "framework/forms.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "stockdocs/lending_returns/return_form.h"
#include "stockdocs/shared/criteria.h"
#include "trade/lending/lent_lines.h"

namespace qnvex::stockdocs {
namespace {

Report returnedLines(Session& session, const Criteria& criteria) {
    const Condition wanted = criteria.between(retbor::pretdate, retitem::pretdate) &&
                             chosenGoods(criteria, retitem::goodno) && criteria.range(ctm::ctmno, retitem::ctmno) &&
                             criteria.listed(ctm::ctmno, retitem::ctmno) && criteria.ofKind(retbor::tkindno);
    WorkTable rows = session.store.fetch(from(retitem::table)
                                             .leftJoin(retbor::table, retbor::tradeno == retitem::tradeno)
                                             .alsoSelect({retbor::otradeno, retbor::tkindno})
                                             .where(wanted)
                                             .orderBy({retitem::pretdate, retitem::tradeno}));
    for (Row& line : rows) {
        const trade::LentLine lent = trade::lentOrNothing(session.store, line[retbor::otradeno], line[retitem::bpkno]);
        line.set(retitem::tradeqty, lent.lent).set(retitem::retqty, lent.outstanding);
    }
    return {.rows = std::move(rows)};
}

ReportKind periodReturns() {
    return {
        .caption = "期間還貨明細表",
        .criteria = rows({
            {range(
                key(ctm::ctmno, "客戶代號 從", refer::customer).tip("按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢客戶資料"))},
            {range(retbor::pretdate, "還貨期間 從")},
            {goodsRange()},
            {masterdata::goodsList(goods::goodno)},
            {masterdata::customerList(ctm::ctmno)},
            {kindChoice()},
        }),
        .layout = "rpretday",
        .run = returnedLines,
    };
}

} // namespace

void registerLendingReturnReport(FormRegistry& forms) {
    forms.add("pretday", periodReturns);
}

} // namespace qnvex::stockdocs
