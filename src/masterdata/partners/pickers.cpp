// Choosing one customer or supplier: from a code on, or by a criterion.

#include "framework/forms.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/partners/partners.h"
#include "masterdata/references.h"
#include "masterdata/shared/custom_fields.h"
#include "masterdata/shared/search.h"
#include "schema/tables/ctm.h"
#include "schema/tables/sup.h"
#include "schema/views.h"

namespace qnvex::masterdata {
namespace {

/// One box to a line, each closing the others. The custom fields narrow any search but one by code or number.
Item criteriaBoxes(const std::vector<Field>& boxes, const std::optional<CustomFields>& customs = {}) {
    // The first box must be the one for the code, because the custom fields watch its column. With
    // custom fields given, `boxes` may therefore not be empty.
    std::vector<Items> lines;
    for (const Field& box : oneAtATime(boxes))
        lines.push_back({box});
    if (!customs)
        return rows(lines);
    // The column's name is copied into the handler, which runs after `boxes` is gone. Once a code
    // such as "A01" or a business number is entered, the custom boxes are closed, since that
    // search aims at one partner.
    const auto listsSeveral = [code = boxes.front().column.name](Entry& at) {
        return at.row.value(code).isBlank() && at.row[soughtBusinessNumber].isEmpty();
    };
    for (const CustomField& custom : *customs)
        lines.push_back({custom.box().enabledIf(listsSeveral)});
    return rows(lines);
}

Picker customerPicker() {
    return {"客戶查詢視窗",
            views::ctm_sv,
            {field(ctm::ctmno, "客戶代號"), field(ctm::ctmname, "客  戶  名  稱").wide(), field(ctm::outside, "*")}};
}

// Names no view or table, unlike customerPicker: it only lays out the columns for rows that a
// query has found.
Picker foundCustomers() {
    return {.caption = "客戶資料瀏覽視窗",
            .columns = {field(ctm::ctmno, "客戶代號"), field(ctm::ctmname, "客  戶  名  稱"),
                        field(ctm::tel1, "電      話").width(14), field(ctm::idno, "統一編號"),
                        field(ctm::addressc, "公  司  地  址"), field(ctm::addresss, "送 貨 地 址 1"),
                        field(ctm::addresss2, "送 貨 地 址 2"), field(ctm::addresss3, "送 貨 地 址 3")}};
}

// Both customer queries share these boxes. The code stays in front, as criteriaBoxes expects.
std::vector<Field> customerCriteria() {
    return {
        key(ctm::ctmno, "客戶代號", {ctm::ctmno, "seekctm"}),
        field(soughtBusinessNumber, "統一編號"),
        field(ctm::tel1, "電        話"),
        field(ctm::ctmname, "客戶名稱"),
        field(ctm::shortname, "客戶簡稱"),
        field(ctm::addressc, "公司地址"),
    };
}

// One filled box among telephone, name, short name and company address is enough for "lookctm",
// even if a salesperson is given too. A search by salesperson alone leads to "lookcsales".
QString customerListFor(const Criteria& criteria) {
    const auto isFilled = [&](const ColumnDef& column) { return criteria.isFilled(column); };
    return std::ranges::any_of(std::array{ctm::tel1, ctm::ctmname, ctm::shortname, ctm::addressc}, isFilled)
               ? "lookctm"
               : "lookcsales";
}

QueryDialog customerQuery(Session& session) {
    std::vector<Field> boxes = customerCriteria();
    // Added at the end, so that the code remains the first box.
    boxes.push_back(key(ctm::salesno, "業務代號", refer::salesperson));
    return {
        .caption = "客戶主檔查詢視窗",
        .criteria = criteriaBoxes(boxes, CustomFields::ofCustomers(session.settings)),
        .find = findCustomers,
        .key = ctm::ctmno,
        .list = customerListFor,
    };
}

// Differs from customerQuery in searching through findCustomersInAnyAddress, in having neither
// custom fields nor a salesperson, and in showing its finds in one fixed list. It therefore needs
// no session.
QueryDialog plainCustomerQuery() {
    return {
        .caption = "客戶資料查詢視窗",
        .criteria = criteriaBoxes(customerCriteria()),
        .find = findCustomersInAnyAddress,
        .key = ctm::ctmno,
        .list = "lookctm",
        .takesSingle =
            [](const Criteria& criteria) { return criteria.isFilled(ctm::ctmno) || criteria.isFilled(ctm::idno); },
    };
}

Picker supplierPicker() {
    return {
        "廠商選擇視窗", views::sup_sv, {field(sup::supno, "廠商代號"), field(sup::supname, "廠  商  名  稱").wide()}};
}

Picker foundSuppliers() {
    return {.caption = "廠商資料瀏覽視窗",
            .columns = {field(sup::supno, "廠商代號"), field(sup::supname, "廠  商  名  稱"),
                        field(sup::tel1, "電      話").width(14), field(sup::idno, "統一編號"),
                        field(sup::addressc, "公  司  地  址").wide()}};
}

// The code again comes first, for the sake of criteriaBoxes. What is found is shown by
// foundSuppliers, under the name "looksup".
QueryDialog supplierQuery(Session& session) {
    return {
        .caption = "廠商資料查詢",
        .criteria = criteriaBoxes(
            {
                key(sup::supno, "廠商代號", {sup::supno, "seeksup"}),
                field(soughtBusinessNumber, "統一編號"),
                supplierCategory("廠商類別"),
                field(sup::tel1, "電        話"),
                field(sup::supname, "廠商名稱"),
                field(sup::addressc, "公司地址"),
            },
            CustomFields::ofSuppliers(session.settings)),
        .find = findSuppliers,
        .key = sup::supno,
        .list = "looksup",
    };
}

} // namespace

// The other forms reach these by name: "seekctm" and "seeksup" from the code boxes, "lookctm",
// "lookcsales" and "looksup" from the queries. The last two customer lists share one layout but
// stay separate names, as customerListFor chooses between them.
void registerPartnerPickers(FormRegistry& forms) {
    forms.add("seekctm", customerPicker);
    forms.add("ctmsfmt", customerQuery);
    forms.add("outpcsfmt", plainCustomerQuery);
    forms.add("lookctm", foundCustomers);
    forms.add("lookcsales", foundCustomers);
    registerSupplierPicker(forms);
    forms.add("supssfmt", supplierQuery);
    forms.add("looksup", foundSuppliers);
}

void registerSupplierPicker(FormRegistry& forms, int pageSize) {
    // The page size is captured by value, because the form is built after this function has
    // returned. supplierPicker itself knows nothing of pages, so the size is set on its result.
    forms.add("seeksup", [pageSize] {
        Picker picker = supplierPicker();
        picker.pageSize = pageSize;
        return picker;
    });
}

} // namespace qnvex::masterdata
