// Finding a customer order: its search, the list of what the search found, its pickers and its browse window.

#include "framework/forms.h"
#include "masterdata/references.h"
#include "platform/values/big5.h"
#include "salesdocs/queries/queries.h"
#include "schema/tables/ctm.h"
#include "schema/tables/salc.h"
#include "schema/tables/sales.h"
#include "schema/views.h"
#include "trade/amounts/totals.h"

namespace qnvex::salesdocs {
namespace {

using namespace salc;

/// The customer's order number is told apart over its first 10 characters only, as orders have always been found.
constexpr int comparedWidth = 10;

// Cuts what was typed to ten columns of Big5 width, in which a Chinese character takes two.
// ABCDEFGHIJKL is searched as ABCDEFGHIJ.
Condition sameCustomerOrder(const Criteria& criteria) {
    const QString typed = big5::left(criteria[ctmpo].trimmed(), comparedWidth);
    // Nothing typed, or only spaces, leaves the search unrestricted by this field.
    if (typed.isEmpty())
        return {};
    // A shorter text was typed whole and must match exactly, so AB12 does not find AB123. A text
    // that fills the ten columns may have been cut, so it is matched as a beginning and finds
    // longer numbers too.
    return big5::width(typed) < comparedWidth ? ctmpo == typed : startsWith(ctmpo, typed);
}

/// Only orders whose customer is on file are found.
Query foundOrders(Session& session, const Criteria& criteria, const Query& orders) {
    // The inner join drops orders without a customer record. The selected columns are those that
    // foundOrderList shows, so a column added there must be added here. The department group is
    // filtered on without being selected.
    return orders.join(ctm::table, ctm::ctmno == ctmno)
        .select({salcno, datadate, ctmno, ctm::ctmname, tamount, salesno, ctmpo})
        .where(session.user.groups.admitting(dtgno) && sameCustomerOrder(criteria));
}

// The names in quotes tie the search to windows registered at the end: seeksalc picks a number,
// and looksalc lists what foundOrders returns. The ctmpo field among the further ones is what
// sameCustomerOrder reads.
DocumentQuery orderQuery() {
    return {
        .caption = "客訂單資料查詢",
        .number = key(salcno, "訂單單號", {salcno, "seeksalc"}),
        .date = field(datadate, "查詢訂單日期範圍 從:"),
        .partner = key(ctmno, "客戶代號", refer::customer),
        .partnerTip = "按此鈕可查詢客戶資料",
        .further = {{lookedUp(ctm::ctmname, "客戶名稱", ctmno).width(24)}, {field(ctmpo, "客戶訂單").width(20)}},
        .list = "looksalc",
        .widen = foundOrders,
        .takesUnknown = true,
    };
}

// Keeps the order total behind the same guard in the list and in both pickers; only the caption is
// left to the caller.
Field amountOf(Session& session, const QString& caption) {
    return guardedAmount(session, tamount, caption);
}

// Names no source, unlike the pickers below, because its rows come from the search that opens it.
Picker foundOrderList(Session& session) {
    return {.caption = "客戶訂單瀏覽",
            .columns = {field(salcno, "訂單單號 "), field(datadate, "訂單日期"), field(ctmno, "客戶代號"),
                        field(ctm::ctmname, "客戶名稱").width(24), amountOf(session, "訂單金額"),
                        field(salesno, "業務代號 "), field(ctmpo, "客戶訂單").width(20)}};
}

// Reads a view instead of the search result and looks the customer's name up by ctmno.
Picker orderPicker(Session& session) {
    return {"客戶訂單查詢視窗",
            views::salc_sv,
            {field(salcno, "訂單單號 "), field(datadate, "訂單日期"), field(ctmno, "客戶代號"),
             lookedUp(ctm::ctmname, "客戶名稱", ctmno).width(24), amountOf(session, "訂單金額"),
             field(salesno, "業務代號")}};
}

/// Hands back the customer's own order number, whichever cell was chosen.
Picker customerOrderPicker(Session& session) {
    // Here the customer's name is an ordinary field of the rows, so ctmpo_sv has to supply it;
    // orderPicker looks it up instead.
    return {.caption = "客戶訂單查詢視窗",
            .source = views::ctmpo_sv,
            .columns = {field(ctmpo, "客戶訂單").width(20), field(salcno, "訂單單號"), field(datadate, "訂單日期"),
                        field(ctm::ctmname, "客戶名稱").width(24), amountOf(session, "訂單金額"),
                        field(salesno, "業務代號")}};
}

// The amounts are shown in three guarded parts: subtotal, tax and total. The tax kind is not
// stored as text but worked out for each row.
BrowseWindow allOrders(Session& session) {
    // Left joins, so an order whose customer or salesperson is not on file is still listed with an
    // empty name. The search above leaves out an order without a customer.
    const auto visible = [](Session&, const ViewArguments& user) {
        return from(views::salc_v, user)
            .leftJoin(ctm::table, ctm::ctmno == ctmno)
            .leftJoin(sales::table, sales::salesno == salesno)
            .alsoSelect({ctm::ctmname, sales::salesname});
    };
    // Reads taxmark from the row, so salc_v must go on supplying that column although it is not
    // itself shown.
    const auto taxKind = [](Entry& at) { return trade::taxChargeText(at.row[taxmark]); };
    return {.caption = "客戶訂單資料瀏覽",
            .source = visible,
            .columns = {field(salcno, "訂單單號"), field(datadate, "訂單日期"), field(ctmno, "客戶代號"),
                        field(ctm::ctmname, "客戶名稱").width(22), field(ctmpo, "客戶訂單").width(14),
                        field(sales::salesname, "業務名稱"), field(curtype, "幣別"), field(exrate, "匯率").width(6),
                        computed(textColumn("taxkind", 4), "稅別", taxKind), guardedAmount(session, amount, "金額小計"),
                        guardedAmount(session, tax, "營業稅"), guardedAmount(session, tamount, "訂單總計")},
            .sorts = {{"訂單單號", salcno},
                      {"訂單日期", datadate},
                      {"客戶代號", ctmno},
                      {"客戶名稱", ctm::ctmname},
                      {"客戶訂單", ctmpo}}};
}

} // namespace

// The names are also used as text in orderQuery, so looksalc and seeksalc must be renamed in both
// places.
void registerOrderQueries(FormRegistry& forms) {
    forms.add("salcsfmt", orderQuery);
    forms.add("looksalc", foundOrderList);
    forms.add("seeksalc", orderPicker);
    forms.add("seeksalc1", customerOrderPicker);
    forms.add("looksalcbrs", allOrders);
}

} // namespace qnvex::salesdocs
