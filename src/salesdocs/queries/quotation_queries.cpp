// Finding a customer quotation: its search, the list of what the search found, its picker and its browse window.

#include "framework/forms.h"
#include "masterdata/references.h"
#include "platform/values/big5.h"
#include "salesdocs/queries/queries.h"
#include "schema/tables/ctm.h"
#include "schema/tables/quot.h"
#include "schema/views.h"
#include "trade/amounts/totals.h"

namespace qnvex::salesdocs {
namespace {

using namespace quot;

// Used both to cut the remark and to size the column that holds it, so the text fits the column.
// Measured in Big5 width, 200 holds 100 Chinese characters.
constexpr int listedRemark = 200;

/// Only quotations whose customer is on file are found.
Query foundQuotations(Session& session, const Criteria&, const Query& quotations) {
    // The join drops quotations without a customer record. The whole remark is selected here and
    // shortened only when the list shows it. The criteria have no name because this search adds no
    // condition of its own.
    return quotations.join(ctm::table, ctm::ctmno == ctmno)
        .select({quotno, datadate, ctmno, ctm::ctmname, rem, amount, tax, tamount, vaidity})
        .where(session.user.groups.admitting(dtgno));
}

// Uses seekquot to pick a number and lookquot to list the results, both registered at the end.
// Only the customer's name is added to the standard fields.
DocumentQuery quotationQuery() {
    return {
        .caption = "客戶報價查詢處理",
        .number = key(quotno, "報價單號", {quotno, "seekquot"}),
        .date = field(datadate, "查詢報價日期範圍 從:"),
        .partner = key(ctmno, "客戶代號", refer::customer),
        .partnerTip = "按此鈕可查詢客戶資料",
        .further = {{lookedUp(ctm::ctmname, "客戶名稱", ctmno).width(24)}},
        .list = "lookquot",
        .widen = foundQuotations,
        .takesUnknown = true,
    };
}

// Gives the list and the picker the same guarded total under the same caption.
Field amountOf(Session& session) {
    return guardedAmount(session, tamount, "報價金額");
}

// Takes its rows from the search, so each column shown must be among those that foundQuotations
// selects; vaidity and rem are selected for this purpose.
Picker foundQuotationList(Session& session) {
    // Shortens the remark for display only; the row keeps the full text.
    const auto remark = [](Entry& at) { return big5::left(at.row[rem], listedRemark); };
    return {.caption = "報價單據瀏覽",
            .columns = {field(quotno, "報價單號"), field(datadate, "報價日期"), field(ctmno, "客戶代號"),
                        field(ctm::ctmname, "客戶名稱").width(24), amountOf(session),
                        field(vaidity, "有效日期").width(20),
                        computed(textColumn("remark", listedRemark), "備       註", remark).width(30)}};
}

// Reads quot_sv, which must supply salesno as well, while the customer's name is looked up by
// number.
Picker quotationPicker(Session& session) {
    return {"客戶報價查詢視窗",
            views::quot_sv,
            {field(quotno, "報價單號"), field(datadate, "報價日期"), field(ctmno, "客戶代號"),
             lookedUp(ctm::ctmname, "客戶名稱", ctmno).width(24), amountOf(session), field(salesno, "業務代號")}};
}

// Shows the guarded amounts to whoever passes their guard, and puts cost, profit and margin behind
// a second condition.
BrowseWindow allQuotations(Session& session) {
    // A left join, so quotations whose customer is not on file appear here with an empty name,
    // although the search does not find them.
    const auto visible = [](Session&, const ViewArguments& user) {
        return from(views::quot_v, user).leftJoin(ctm::table, ctm::ctmno == ctmno).alsoSelect({ctm::ctmname});
    };
    // The captured session is used only while the columns are built. The inner condition captures
    // nothing and asks the session of the entry, so it does not depend on a local reference after
    // this function has returned.
    const auto cost = [&](const ColumnDef& column, const QString& caption) {
        return guardedAmount(session, column, caption).shownIf([](Entry& at) { return at.session.seesCosts(); });
    };
    // Describes the tax mark as a kind of invoice, whereas the browse window of orders describes
    // it as a way of charging tax.
    const auto taxKind = [](Entry& at) { return trade::invoiceKindText(at.row[taxmark]); };
    // The margin is a ratio, not an amount, so it sets its own two decimals: a profit of 250 on
    // 1000 is stored as 0.25.
    return {.caption = "客戶報價資料瀏覽",
            .source = visible,
            .columns = {field(quotno, "報價單號"), field(datadate, "報價日期"), field(ctmno, "客戶代號"),
                        field(ctm::ctmname, "客戶名稱").width(22), field(vaidity, "有效日期").width(16),
                        field(payment, "付款方式").width(16), field(curtype, "幣別"), field(exrate, "匯率").width(6),
                        computed(textColumn("taxkind", 4), "稅別", taxKind), guardedAmount(session, amount, "金額小計"),
                        guardedAmount(session, tax, "營業稅"), guardedAmount(session, tamount, "報價總計"),
                        cost(totcost, "成本"), cost(totprofit, "毛利"), cost(prate, "毛利率").decimals(2)},
            .sorts = {{"報價單號", quotno}, {"報價日期", datadate}, {"客戶代號", ctmno}, {"客戶名稱", ctm::ctmname}}};
}

} // namespace

// lookquot and seekquot also appear as text in quotationQuery and must be renamed together with
// it.
void registerQuotationQueries(FormRegistry& forms) {
    forms.add("quosfmt", quotationQuery);
    forms.add("lookquot", foundQuotationList);
    forms.add("seekquot", quotationPicker);
    forms.add("lookquotbrs", allQuotations);
}

} // namespace qnvex::salesdocs
