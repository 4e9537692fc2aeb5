// Finding a requisition: its search, the list of what the search found, its picker and its browse window.

#include "framework/forms.h"
#include "masterdata/references.h"
#include "purchasing/requisitions/requisition_form.h"
#include "schema/tables/poitem.h"
#include "schema/tables/prepo.h"
#include "schema/tables/sales.h"
#include "schema/tables/sup.h"
#include "schema/views.h"
#include "trade/amounts/totals.h"

namespace qnvex::purchasing {
namespace {

using namespace prepo;

/// Only requisitions whose supplier is on file are found by their dates; any is found by its number.
Query foundRequisitions(Session&, const Criteria&, const Query& requisitions) {
    // Besides what the list shows, the subtotal and the tax are selected. A column that
    // foundRequisitionList is to show has to be among these.
    return requisitions.join(sup::table, sup::supno == supno)
        .select({prepono, datadate, supno, sup::supname, salesno, amount, tax, tamount});
}

// Built like the search for purchase orders, but it asks for no sort order of its own. "seekprepo"
// and "lookprepo" are the names under which registerRequisitionQueries files the picker and the
// list.
DocumentQuery requisitionQuery() {
    return {
        .caption = "廠商採購資料查詢",
        .number = key(prepono, "請購單號", {prepono, "seekprepo"}),
        .date = field(datadate, "查詢採購日期範圍 從:"),
        .partner = key(supno, "廠商代號", refer::supplier),
        .further = {{lookedUp(sup::supname, "廠商名稱", supno).width(24)}},
        .list = "lookprepo",
        .widen = foundRequisitions,
        .takesUnknown = true,
    };
}

// The rows come from the search, where foundRequisitions has joined the supplier's name, so the
// name needs no lookup here.
Picker foundRequisitionList(Session& session) {
    return {.caption = "廠商請購單瀏覽",
            .columns = {field(prepono, "請購單號"), field(datadate, "下單日期"), field(supno, "廠商代號"),
                        field(sup::supname, "廠商名稱").width(24), guardedAmount(session, tamount, "採購金額"),
                        field(salesno, "業務代號")}};
}

/// The chosen requisition's number, with its lines in entry order, for a purchase order that copies them.
Choice withLines(Session& session, Choice chosen) {
    chosen.rows = session.store.fetch(
        from(poitem::table).where(poitem::prepono == chosen.key).orderBy({poitem::line_no, poitem::goodno}));
    return chosen;
}

// Its answer passes through withLines, so the lines are read once a requisition is chosen and not
// for the rows merely shown. The number box of requisitionQuery opens this same picker.
Picker requisitionPicker(Session& session) {
    return {.caption = "廠商請購單瀏覽",
            .source = views::prepo_sv,
            .columns = {field(prepono, "請購單號"), field(datadate, "下單日期"), field(supno, "廠商代號"),
                        lookedUp(sup::supname, "廠商名稱", supno).width(24),
                        guardedAmount(session, tamount, "採購金額"), field(salesno, "業務代號")},
            .answers = withLines};
}

BrowseWindow allRequisitions(Session& session) {
    // Left joins, so that a requisition stays in the window with an empty name when its supplier
    // or salesperson is not on file. Both names are selected here because the columns below show
    // them.
    const auto withNames = [](Session&, const ViewArguments& user) {
        return from(views::prepo_v, user)
            .leftJoin(sup::table, sup::supno == supno)
            .leftJoin(sales::table, sales::salesno == salesno)
            .alsoSelect({sup::supname, sales::salesname});
    };
    // Reads the mark with invoiceKindText, where the window of purchase orders uses taxChargeText;
    // keep the two apart when sharing code between the windows.
    const auto taxKind = [](Entry& at) { return trade::invoiceKindText(at.row[taxmark]); };
    return {.caption = "廠商請購單資料瀏覽",
            .source = withNames,
            .columns = {field(prepono, "請購單號"), field(datadate, "下單日期"), field(supno, "廠商代號"),
                        field(sup::supname, "廠商名稱").width(22), field(sales::salesname, "採購人員"),
                        field(curtype, "幣別"), field(exrate, "匯率").width(6),
                        computed(textColumn("taxkind", 4), "稅別", taxKind), guardedAmount(session, amount, "金額小計"),
                        guardedAmount(session, tax, "營業稅"), guardedAmount(session, tamount, "總計金額")},
            .sorts = {{"請購單號", prepono}, {"下單日期", datadate}, {"廠商代號", supno}, {"廠商名稱", sup::supname}}};
}

} // namespace

// The search refers to its list and picker by these texts, so a name changed here has to be
// changed in requisitionQuery as well.
void registerRequisitionQueries(FormRegistry& forms) {
    forms.add("preposfmt", requisitionQuery);
    forms.add("lookprepo", foundRequisitionList);
    forms.add("seekprepo", requisitionPicker);
    forms.add("lookprepobrs", allRequisitions);
}

} // namespace qnvex::purchasing
