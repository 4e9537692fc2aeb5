// Projects, delivery addresses, size groups and goods groups: too wide for a grid, so edited one at a time.

#include "framework/forms.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/search.h"
#include "masterdata/shared/small_forms.h"
#include "masterdata/tables/tables.h"
#include "schema/tables/case.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmaddr.h"
#include "schema/tables/ctmaddri.h"
#include "schema/tables/gitem.h"
#include "schema/tables/gunit.h"
#include "schema/tables/kind.h"
#include "schema/tables/sales.h"
#include "schema/tables/sizegroup.h"
#include "schema/tables/sup.h"
#include "schema/views.h"

namespace qnvex::masterdata {
namespace {

// Makes an onNew handler that puts the session's current date into the given column. The column is
// captured by value, because the handler runs long after this call has returned.
Handler datedToday(const Column<Date>& column) {
    return [column](Entry& at) { at.row.set(column, at.session.today()); };
}

// The customer and salesperson names are looked up through the code beside them and are not typed.
// The two used amounts are read-only here, next to the budgets that can be edited.
RecordEditor projects() {
    using namespace case_;
    return {
        .caption = "專案基本資料建立系統",
        .source = views::case_v,
        .key = caseno,
        .searchForm = "seekcase",
        .body = rows({
            {mainKey(caseno, "專案代號", "seekcase"), field(datadate, "建檔日期").skipped()},
            {field(casename, "專案名稱").wide()},
            {key(ctmno, "客戶代號", refer::customer), lookedUp(ctm::ctmname, "客戶名稱", ctmno)},
            {key(salesno, "業務代號", refer::salesperson), lookedUp(sales::salesname, "業務名稱", salesno)},
            {field(president, "負責人"), field(tel, "電話")},
            {field(begindate, "開始日期"), field(enddate, "結束日期")},
            {field(budget, "訂單預算").amount(), field(buduse, "訂單已用").amount().readOnly()},
            {field(budget2, "採購預算").amount(), field(buduse2, "採購已用").amount().readOnly()},
            {field(remark, "備註").wide().phrases()},
        }),
        .onNew = datedToday(datadate),
    };
}

/// The project pad's budget bar: the projects' own form under the bar's caption, so that a budget has one editor.
RecordEditor projectBudgets() {
    // projects() returns a new editor by value, so the changed caption leaves the form "case" as
    // it is. A field added to projects() turns up in this form too.
    RecordEditor editor = projects();
    editor.caption = "專案預算建立系統";
    return editor;
}

// Limits the address lists to customers that visibleCustomers yields for this session, by a
// subquery on the customer code. The editor and its picker share this source, so the picker offers
// no list that the editor would leave out.
Query addressLists(Session& session, const ViewArguments&) {
    return from(ctmaddr::table).where(oneOf(ctmaddr::ctmno, visibleCustomers(session).select({ctm::ctmno})));
}

// A header row for the customer with the address lines below it. Unqualified column names belong
// to ctmaddri, the table of the lines, while the header's columns carry the ctmaddr:: prefix; a
// field moved from one part to the other needs its qualifier changed.
RecordEditor deliveryAddresses() {
    using namespace ctmaddri;
    return {
        .caption = "客戶指送地址建立系統",
        .source = addressLists,
        .key = ctmaddr::ctmno,
        .searchForm = "seekctmaddr",
        .body = stack({
            rows(
                {{ofVisibleCustomer(mainKey(ctmaddr::ctmno, "客戶代號", refer::customer.picker)),
                  lookedUp(ctm::ctmname, "客戶名稱", ctmaddr::ctmno), field(ctmaddr::datadate, "建檔日期").skipped()}}),
            lines(views::ctmaddri_v,
                  {.columns = {linePosition(line_no), field(addresss, "指送地址").wide(),
                               field(areano, "郵遞區號").width(6), field(rctmname, "收貨單位").width(18),
                               field(attention, "聯絡人").width(10), field(tel1, "電話").width(14),
                               field(fax1, "傳真").width(14), field(addrno, "地址代號").width(6),
                               field(rem, "備註").width(12)},
                   .required = addresss}),
        }),
        .onNew = datedToday(ctmaddr::datadate),
    };
}

// Registered as "seekctmaddr", the name that deliveryAddresses gives as its search form.
Picker addressListPicker() {
    return {"客戶指送地址選擇視窗",
            addressLists,
            {field(ctmaddr::ctmno, "客戶代號"), lookedUp(ctm::ctmname, "客戶名稱", ctmaddr::ctmno)}};
}

RecordEditor sizeGroups() {
    using namespace sizegroup;
    // Static, so that listSizes can read the array without capturing it; the handler is still
    // called after this function has returned.
    static constexpr std::array sizes{size1,  size2,  size3,  size4,  size5,  size6,  size7,  size8,  size9,  size10,
                                      size11, size12, size13, size14, size15, size16, size17, size18, size19, size20};
    Items boxes;
    // The caption is built before the box is added, so the count is one behind: the first box
    // becomes "尺寸 1" and the last "尺寸 20".
    for (const auto& size : sizes)
        boxes.push_back(field(size, QString("尺寸 %1").arg(boxes.size() + 1)));
    // Joins the filled sizes in box order and skips the empty ones: S, an empty box and L give
    // "S,L". With no size filled the list becomes an empty text.
    const auto listSizes = [](Entry& at) {
        QStringList filled;
        for (const auto& size : sizes)
            if (!at.row[size].isEmpty())
                filled << at.row[size];
        // sizelist is derived from the twenty boxes and written again before each save, so it has
        // no box of its own in this form.
        at.row.set(sizelist, filled.join(u','));
    };
    return {
        .caption = "尺寸組別建立系統",
        .source = views::sizegroup_v,
        .key = sgroupno,
        .searchForm = refer::sizeGroup.picker,
        .body = stack({rows({{mainKey(sgroupno, "尺寸組別", refer::sizeGroup.picker)}}), flow(5, boxes)}),
        .beforeSave = listSizes,
    };
}

// The class and unit boxes offer the values of the kind and gunit tables. Beside the size group
// stands its sizelist, the joined text that the size group form writes on saving, so a change to
// that text's format shows here as well.
RecordEditor goodsGroups() {
    using namespace gitem;
    return {
        .caption = "貨組資料建立系統",
        .source = views::gitem_v,
        .key = gitemno,
        .searchForm = "seekgitem",
        .body = rows({
            {mainKey(gitemno, "貨組代號", "seekgitem"), field(datadate, "建檔日期")},
            {field(gname, "貨組名稱").wide()},
            {key(supno, "廠商代號", refer::supplier), lookedUp(sup::supname, "廠商名稱", supno)},
            {combo(kindno, "貨品類別", listOf(kind::kindno)), combo(unit, "單位", listOf(gunit::unit))},
            {field(size1, "型號"), field(model, "廠牌")},
            {key(sgroupno, "尺寸組別", refer::sizeGroup), lookedUp(sizegroup::sizelist, "尺寸", sgroupno)},
            {field(desc2, "說明").wide().lines(0)},
        }),
        .onNew = datedToday(datadate),
    };
}

Picker goodsGroupPicker() {
    return {"貨組選擇視窗", views::gitem_sv, {field(gitem::gitemno, "貨組代號"), field(gitem::gname, "貨組名稱")}};
}

} // namespace

// "seekctmaddr" and "seekgitem" must match the search form names given in the editors above.
// "seekcase", which the project forms use, is registered by registerTablePickers instead.
void registerSmallRecords(FormRegistry& forms) {
    forms.add("case", projects);
    forms.add("case2", projectBudgets);
    forms.add("ctmaddr", deliveryAddresses);
    forms.add("seekctmaddr", addressListPicker);
    forms.add("sizegroup", sizeGroups);
    forms.add("gitem", goodsGroups);
    forms.add("seekgitem", goodsGroupPicker);
}

} // namespace qnvex::masterdata
