// What the return forms open: their pickers and lists, their dialogs and their prints.

#include "core/output/criteria.h"
#include "core/settings/system.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "salesdocs/returns/return_form.h"
#include "schema/tables/ctm.h"
#include "schema/tables/obitem.h"
#include "schema/tables/outback.h"
#include "schema/views.h"
#include "trade/dialogs/dialogs.h"
#include "trade/form/slip_browse.h"
#include "trade/kinds/kinds.h"
#include "trade/print/slip_print.h"

namespace qnvex::salesdocs {
namespace {

using namespace outback;

// A left join, so a return whose customer is no longer on file is still listed, only without a
// name. The bare ctmno is the return's own, from the namespace opened above.
Query withCustomer(const Query& returns) {
    return returns.leftJoin(ctm::table, ctm::ctmno == ctmno).alsoSelect({ctm::ctmname});
}

// The noun goes in front of both captions: "退貨" gives "退貨單號" and "退貨日期". Further columns follow
// the four common ones in the order given.
std::vector<Field> returnColumns(const QString& noun, std::vector<Field> further = {}) {
    std::vector<Field> columns{field(tradeno, noun + "單號"), field(tradedate, noun + "日期"), field(ctmno, "客戶代號"),
                               field(ctm::ctmname, "客戶名稱").width(22)};
    std::ranges::move(further, std::back_inserter(columns));
    return columns;
}

// Names two other forms, seekoutpback to pick a number and lookoutpback for the result; both must
// be registered under exactly these names. The widening adds the customer's name and keeps out
// returns of groups that the user may not see.
DocumentQuery returnQuery() {
    return {
        .caption = "客戶退貨查詢處理",
        .number = key(tradeno, "退貨單號", {tradeno, "seekoutpback"}),
        .date = field(tradedate, "查詢退貨日期範圍 從:"),
        .partner = key(ctmno, "客戶代號", refer::customer),
        .partnerTip = "按此鈕可查詢客戶資料",
        .further = {{lookedUp(ctm::ctmname, "客戶名稱", ctmno)}},
        .list = "lookoutpback",
        .widen = [](Session& session, const Criteria&,
                    const Query& found) { return withCustomer(found).where(session.user.groups.admitting(dtgno)); },
        .history = &filedIn(outback::table, Filed::carriedForward),
        // By date, the live returns of a day before those carried forward.
        .order = {tradedate, withHistory},
    };
}

// The customer name among these columns is there because returnQuery joins it to what was found.
Picker foundReturns(Session& session) {
    return {.caption = "退貨單據瀏覽",
            .columns = returnColumns(
                "銷貨", {guardedAmount(session, amount, "銷貨金額"), field(recpno, "發票號碼"), historyMark()})};
}

// Reads the view directly, without withCustomer, so the view itself has to supply the customer's
// name.
Picker returnPicker() {
    return {"客戶退貨單查詢視窗", views::outpback_sv,
            returnColumns("退貨", {guardedAmount(field(tamount, "銷貨金額")), field(recpno, "發票號碼")})};
}

/// Only the returns of the user's groups, with the names of what they refer to.
BrowseWindow allReturns() {
    // No condition is set here; what narrows the list is the arguments handed to the view.
    const auto visible = [](Session&, const ViewArguments& user) {
        return withCustomer(from(views::outpback_v, user));
    };
    // The total takes its decimals from the kind of document, so that it follows the same
    // precision as the returns.
    return trade::slipBrowse("客戶退貨資料瀏覽", visible, returnColumns("退貨"), "退貨總計",
                             trade::kinds::salesReturn().decimals);
}

// Both prints share everything but the layout and bySize, which have to fit each other.
trade::SlipPrint returnPrint(const QString& layout, bool bySize) {
    return {.caption = "銷貨退回單列印",
            .numberCaption = "退貨單號",
            .kind = trade::kinds::salesReturn(),
            .layout = layout,
            .bySize = bySize,
            .fillsPages = true};
}

} // namespace

// The names are the link to the callers, which open a form by its string, so a changed name must
// be changed wherever it is asked for.
void registerReturnDialogs(FormRegistry& forms) {
    using namespace trade;
    forms.add("outpbacksfmt", returnQuery);
    forms.add("lookoutpback", foundReturns);
    forms.add("seekoutpback", returnPicker);
    forms.add("lookoutbackbrs", allReturns);
    forms.add("getobtax", taxRateDialog);
    forms.add("getobqty", [] { return QuantityCalculator{"退貨數量計算"}; });
    forms.add("obitemrem3", [] { return LineDetails{"退貨明細備註及批號"}; });
    forms.add("chkoutbin", [] { return LineImport{"盤點機匯入"}; });
    // Headers and lines are both taken from the carried-forward files; they have to come from the
    // same ones to belong together.
    forms.add("houtpback", [] {
        return HistoryViewer{"歷史銷貨退回資料", filedIn(outback::table, Filed::carriedForward),
                             filedIn(obitem::table, Filed::carriedForward), field(ctmno, "客戶代號"),
                             lookedUp(ctm::ctmname, "客戶名稱", ctmno)};
    });
    forms.add("poutpback", [] { return returnPrint("rpoutbfmt", false); });
    forms.add("poutbcolor", [] { return returnPrint("rpoutbcolor", true); });
}

} // namespace qnvex::salesdocs
