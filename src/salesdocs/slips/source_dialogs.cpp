// The lists from which lines are brought into a slip.

#include "core/lookup/lookup.h"
#include "core/settings/prices.h"
#include "masterdata/references.h"
#include "salesdocs/refusals.h"
#include "salesdocs/slips/slip_form.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/bom.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/inp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/quot.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/views.h"
#include "trade/dialogs/dialogs.h"

namespace qnvex::salesdocs {
namespace {

// Given to shownIf() by the price and amount columns here, so the form that shows a list decides
// whether its prices appear.
bool seesPrices(Entry& at) {
    return at.form.seesPrices();
}

// Looks the name up by the row's customer code. The width is only a starting point, which
// importFiles() narrows to 18.
Field customerName() {
    return lookedUp(ctm::ctmname, "客戶名稱", outp::ctmno).width(24);
}

// Shared by the picker and the tick list below. The picker inserts a column by position, so the
// first four have to stay the goods and order columns that they are.
std::vector<Field> orderLineColumns() {
    return {field(sitem::salcno, "訂單單號 "),
            field(sitem::datadate, "訂購日期"),
            field(sitem::goodno, "貨品代號").width(14),
            lookedUp(goods::goodname, "貨品名稱", sitem::goodno).width(22),
            field(sitem::curtype, "幣別"),
            field(sitem::saleprice, "單價").price().shownIf(seesPrices)};
}

// Picks one order line, either from any goods or, with ofOneGoods, for goods already settled. In
// the second case the sales unit and sub-unit columns appear whatever the settings say.
Picker openOrderLinePicker(const Settings& settings, bool ofOneGoods) {
    const bool inSalesUnits = ofOneGoods || settings[setting::secondQuantityUnit] != 0;
    const bool inSubUnits = ofOneGoods || settings[setting::subQuantityUnit] != 0;
    // Worked out for each row rather than stored: 100 ordered less 30 delivered shows 70 still
    // open.
    const auto open = [](Entry& at) { return at.row[sitem::tradeqty] - at.row[sitem::shipqty]; };
    const auto quantity = [](const ColumnDef& column, const QString& caption) {
        return field(column, caption).quantity().width(8);
    };
    std::vector<Field> columns = orderLineColumns();
    columns.insert(columns.end(), {quantity(sitem::tradeqty, "訂購數量"), quantity(sitem::shipqty, "已交數量"),
                                   computed(numberColumn("openqty"), "未交數量", open).quantity().width(8)});
    // For one goods the due date goes in fifth place, between the goods name and the currency;
    // otherwise it follows the quantities. The quantities were appended behind it, so they do not
    // disturb the count of four.
    columns.insert(ofOneGoods ? columns.begin() + 4 : columns.end(), field(sitem::shipdate, "預交期"));
    columns.insert(columns.end(), {quantity(sitem::wtradeqty, "銷售數量").shownIf(inSalesUnits),
                                   field(sitem::wunit, "銷售單位").shownIf(inSalesUnits),
                                   field(sitem::wsaleprice, "銷售單價").price().shownIf([=](Entry& at) {
                                       // The sales unit price needs both conditions: the unit must
                                       // be in use, and the form must let prices be seen.
                                       return inSalesUnits && seesPrices(at);
                                   }),
                                   quantity(sitem::subqty, "子數量").shownIf(inSubUnits),
                                   quantity(sitem::sshipqty, "子已交數").shownIf(inSubUnits)});
    return {.caption = "客戶未交訂單選擇視窗", .columns = columns};
}

// The order quantity column is captioned as the undelivered one here, because the caller's rows
// come from openOrderLines(). The picker above works from ordered and delivered quantities
// instead.
trade::TickList openOrderLineList() {
    trade::TickList list{"未交訂單明細代入", orderLineColumns()};
    list.columns.insert(list.columns.end(),
                        {field(sitem::tradeqty, "未交數量").quantity(), field(sitem::shipdate, "預交期"),
                         field(sitem::ctmno, "客戶代號"), field(salc::caseno, "專案代號")});
    return list;
}

/// Narrows the caller's order lines before they are listed.
Prompt orderLineCriteria() {
    // Exists only in this dialog; it is compared with each line's due date.
    static constexpr auto dueBy = dateColumn("dueby");
    const auto narrow = [](Entry& at) {
        const WorkTable found = at.form.arguments.rows.value_or(WorkTable()).filtered([&](const Row& line) {
            // A criterion left empty agrees with every line, so confirming the dialog blank lists
            // all that the caller passed in.
            const auto agrees = [&](const Column<QString>& column) {
                return at.row[column].isEmpty() || at.row[column] == line[column];
            };
            // The date is inclusive: a line due on the very day is kept, one due the day after is
            // not.
            return agrees(sitem::ctmno) && agrees(sitem::salcno) && agrees(sitem::goodno) &&
                   (at.row[dueBy].isEmpty() || line[sitem::shipdate] <= at.row[dueBy]);
        });
        if (found.empty())
            throw Refusal(refusals::noData);
        // The usual list opens over what is left, and its choice becomes the result of this
        // dialog. copyOpenOrderLines() can therefore treat both dialogs alike. If the list is
        // cancelled, nothing is finished and false is returned.
        if (const auto chosen = at.form.ask("salcadd", {.rows = found}))
            at.form.finish(*chosen);
        return at.form.isFinished();
    };
    return {"未交訂單查詢條件",
            flow(1, {key(sitem::ctmno, "客戶代號", refer::customer),
                     key(sitem::salcno, "訂單單號", {salc::salcno, "seeksalc"}),
                     key(sitem::goodno, "貨品代號", refer::goodsItem), field(dueBy, "預交期 至")}),
            narrow};
}

// Expects one row per order, with the quantity already added up, as copyWholeOrders() prepares it.
trade::TickList openOrderList() {
    return {"整批訂單代入",
            {field(sitem::salcno, "訂單單號"), field(sitem::datadate, "訂購日期"), field(sitem::curtype, "幣別"),
             field(sitem::tradeqty, "未交數量").quantity(), field(salc::caseno, "專案代號")}};
}

/// The plainer layouts of the slip copy orders alone.
Prompt originalChooser() {
    // Asked by the quotation and receiving slip fields. copyDocument() sets the option for the
    // plainer layouts, which leaves them the order number alone.
    const auto anyDocument = [](Entry& at) { return !at.form.arguments.option("ordersOnly").toBool(); };
    // Only one number is meant to be given; originalOf() tests them in this same order.
    const std::vector<Field> numbers =
        oneAtATime({key(salc::salcno, "訂單單號", {salc::salcno, "seeksalc"}),
                    key(quot::quotno, "報價單號", {quot::quotno, "seekquot"}).shownIf(anyDocument),
                    key(inp::tradeno, "進貨單號", {inp::tradeno, "seekinp"}).shownIf(anyDocument)});
    return {"帶入資料選擇視窗", flow(1, {numbers.begin(), numbers.end()})};
}

// Shows the stock as quantity. The same figure also travels in the rows as tradeqty, without a
// column of its own, and that is the one which reaches the slip.
trade::TickList lotList() {
    return {"整批批號代入",
            {field(bgoods::goodno, "貨品代號").width(14),
             lookedUp(goods::goodname, "貨品名稱", bgoods::goodno).width(24), field(bgoods::lotno, "批號").width(20),
             field(bgoods::quantity, "庫存數量").quantity(), field(bgoods::limitdate, "有效日期")}};
}

Prompt components() {
    // Turns a product and its quantity into the rows of its components, which are handed back as
    // if they had been chosen from a list. A product without components is refused.
    const auto explode = [](Entry& at) {
        const WorkTable parts = componentsOf(at.session.store, at.row[bom::prodno], at.row[opitem::tradeqty]);
        if (parts.empty())
            throw Refusal(refusals::nothingToFill);
        at.form.finish({.rows = parts});
    };
    // The quantity starts at 1, which gives the parts for a single product.
    return {"依組件表代入",
            rows({{key(bom::prodno, "成品代號", {bom::prodno, "seekbom"}),
                   lookedUp(goods::goodname, "", bom::prodno, goods::goodno).width(24)},
                  {field(opitem::tradeqty, "成品數量").quantity().initially(1)}}),
            explode};
}

Picker exportInvoices() {
    // Joins both names of the customer, ectmname first, with no blank between them. Each row shown
    // takes two lookups.
    const auto names = [](Entry& at) {
        const auto ofCustomer = [&](const Column<QString>& name) {
            return getfldname(at.session.store, name, ctm::ctmno, at.row[outp::ctmno]);
        };
        return ofCustomer(ctm::ectmname) + ofCustomer(ctm::ctmname);
    };
    return {.caption = "裝船出貨資料瀏覽",
            .columns = {field(outp::invono, "Invoice No"), field(salc::datadate, "Datadate"),
                        field(outp::ctmno, "客戶代號"), computed(ctm::ctmname, "客戶名稱", names)}};
}

// The first column must keep the name and width that importFromFolder() gives it. The remark shows
// the file's own remark or, for a file that could not be read or priced, the reason.
Picker importFiles() {
    return {.caption = "銷貨匯入檔案選擇",
            .columns = {field(textColumn("fieldname", 250), "檔案名稱").width(20), field(outp::tradeno, "銷貨單號"),
                        field(outp::tradedate, "銷貨日期"), field(outp::ctmno, "客戶代號"), customerName().width(18),
                        field(outp::amount, "金額小計").amount().shownIf(seesPrices),
                        field(outp::tamount, "銷貨總計").amount().shownIf(seesPrices),
                        field(outp::remark, "備註").width(28)}};
}

} // namespace

// The names are what ask() and the fields' lookups call the dialogs by, so renaming one means
// changing its callers too. The two order line pickers differ only in the flag, and get the
// session because their columns depend on settings.
void registerSourceDialogs(FormRegistry& forms) {
    forms.add("seeksi", [](Session& session) { return openOrderLinePicker(session.settings, false); });
    forms.add("seeksi2", [](Session& session) { return openOrderLinePicker(session.settings, true); });
    forms.add("salcadd", openOrderLineList);
    forms.add("salcadd2", orderLineCriteria);
    forms.add("addsalc", openOrderList);
    forms.add("salcref", originalChooser);
    forms.add("outplotadd", lotList);
    forms.add("bompart", components);
    forms.add("lookinvo", exportInvoices);
    forms.add("outpallin", importFiles);
    forms.add("chkoutin", [] { return trade::LineImport{"盤點機匯入"}; });
}

} // namespace qnvex::salesdocs
