/*
 * Provides the ways to find a sales slip: a search, the list of its results, a picker and a browse
 * window. The search passes its query through narrowed, which limits it to what the user may see
 * and to the custom fields typed, and the result opens in the list named lookoutp. The picker and
 * the browse window do not use the search; they read views of their own. The three windows with
 * columns start from the same four, built by slipColumns, and the list and the browse window get
 * the customer's name through the same join.
 */
#include "salesdocs/queries/queries.h"

#include "core/output/criteria.h"
#include "core/settings/system.h"
#include "framework/adjust/editors.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outp.h"
#include "schema/views.h"
#include "trade/form/slip_browse.h"
#include "trade/kinds/kinds.h"

namespace qnvex::salesdocs {
namespace {

using namespace outp;

// A left join, so a slip whose customer is missing stays in the result. The name is added to the
// columns already chosen, so call this after select, as narrowed does.
Query withCustomer(const Query& slips) {
    return slips.leftJoin(ctm::table, ctm::ctmno == ctmno).alsoSelect({ctm::ctmname});
}

// Selects what the result list needs first and joins the customer afterwards. The group condition
// always applies, whatever was typed.
Query narrowed(Session& session, const Criteria& criteria, const Query& slips) {
    const Query listed =
        slips.select({tradeno, tradedate, ctmno, recpno, udfkey1, udfkey2, udfkey3, tamount, tax, monthsec});
    return withCustomer(listed).where(session.user.groups.admitting(dtgno) && criteria.contains(udfkey1) &&
                                      criteria.contains(udfkey2) && criteria.contains(udfkey3));
}

DocumentQuery slipQuery() {
    // A site that uses these fields has its script show them.
    const auto custom = [](const ColumnDef& column, const QString& caption) {
        // A hidden field still belongs to the criteria, so narrowed can refer to all three whether
        // or not a script shows them.
        return Items{field(column, caption).width(20).shownIf(false)};
    };
    return {
        .caption = "客戶銷貨查詢處理",
        .number = key(tradeno, "銷貨單號", {tradeno, "seekoutp"}),
        .date = field(tradedate, "查詢銷貨日期範圍 從:"),
        .partner = key(ctmno, "客戶代號", refer::customer),
        .partnerTip = "按此鈕可查詢客戶資料",
        .further = {{lookedUp(ctm::ctmname, "客戶名稱", ctmno)},
                    custom(udfkey1, "自訂欄一"),
                    custom(udfkey2, "自訂欄二"),
                    custom(udfkey3, "自訂欄三")},
        .list = "lookoutp",
        .widen = narrowed,
        .history = &filedIn(outp::table, Filed::carriedForward),
    };
}

// Puts the four leading columns first and appends whatever the caller adds, so number, date,
// customer and name stay in the same order in each window. The name column needs ctm::ctmname in
// the rows.
std::vector<Field> slipColumns(const std::vector<Field>& further = {}) {
    std::vector columns{field(tradeno, "銷貨單號"), field(tradedate, "銷貨日期"), field(ctmno, "客戶代號"),
                        field(ctm::ctmname, "客戶名稱").width(22)};
    columns.insert(columns.end(), further.begin(), further.end());
    return columns;
}

// Has no source because the search supplies the rows; the udfkey columns appear here even while
// the search fields are hidden. The adjust button needs both the right and the menu setting.
Picker foundSlips(Session& session) {
    return {
        .caption = "銷貨單據瀏覽",
        // One rounding for every row, that of the firm's amounts, whichever slip the list was opened from.
        .columns = slipColumns({guardedAmount(session, tamount, "銷貨金額"), field(recpno, "發票號碼"), historyMark(),
                                field(udfkey1, "自訂欄一").width(12), field(udfkey2, "自訂欄位二").width(12),
                                field(udfkey3, "自訂欄位三").width(12)}),
        .buttons = {button(Icon::adjust, "調整劃面",
                           [](Entry& at) { adjustScript(at.form, at.form.scriptName().toLower()); })
                        .named("adjustbtn")
                        .needs(Right::adjust)
                        .shownIf(session.settings[setting::showMenuAdjust])},
    };
}

Picker slipPicker() {
    // The total is worked out from amount and tax, not read from the stored tamount, and rounded
    // to whole units: 1000.4 plus 50.02 shows as 1050.
    const auto total = [](Entry& at) { return (at.row[amount] + at.row[tax]).rounded(0); };
    return {"客戶銷貨單查詢視窗", views::outp_sv,
            slipColumns({guardedAmount(computed(tamount, "銷貨金額", total)).decimals(0), field(recpno, "發票號碼")})};
}

// Adds no columns of its own to the four; slipBrowse receives the caption of the total and the
// decimals of the sales slip kind.
BrowseWindow allSlips() {
    const auto visible = [](Session&, const ViewArguments& user) { return withCustomer(from(views::outp_v, user)); };
    return trade::slipBrowse("客戶銷貨資料瀏覽", visible, slipColumns(), "銷貨總計",
                             trade::kinds::salesSlip().decimals);
}

} // namespace

// lookoutp and seekoutp are named as text in slipQuery, so those names must match the ones
// registered here.
void registerSalesQueries(FormRegistry& forms) {
    forms.add("outpsfmt", slipQuery);
    forms.add("lookoutp", foundSlips);
    forms.add("seekoutp", slipPicker);
    forms.add("lookoutpbrs", allSlips);
}

} // namespace qnvex::salesdocs
