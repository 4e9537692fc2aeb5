// The lists of customers and of suppliers.

#include "framework/forms.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/partners/partners.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "masterdata/shared/custom_fields.h"
#include "masterdata/shared/search.h"
#include "platform/values/text.h"
#include "schema/tables/ctm.h"
#include "schema/tables/sales.h"
#include "schema/tables/sup.h"

namespace qnvex::masterdata {
namespace {

// Several area codes in one text, such as "A01,A02", which inAreas takes apart.
constexpr auto areas = textColumn("areas", 200);
constexpr auto style = integerColumn("style");
constexpr auto order = integerColumn("order");
/// The business number after an apostrophe, so that a spreadsheet keeps its leading zeros.
constexpr auto idno1 = textColumn("idno1", 10);

// The position of "區域別" among the styles of customerPrint, counted from 1. It moves if a style is
// put before it.
constexpr int areaStyle = 3;
// Starts at 1 to agree with the captions of the sorting options, which must keep this order.
enum Order { byCode = 1, byCompanyAddress, byInvoiceAddress, byDeliveryAddress, byArea };

Value orAll(const QString& category) {
    return category.isEmpty() ? "全部" : category;
}

// Without codes it returns an empty condition, not a comparison with an empty list, which no
// customer could meet.
Condition inAreas(const Criteria& criteria) {
    const QStringList codes = commaSeparated(criteria[areas]);
    return codes.isEmpty() ? Condition() : oneOf(ctm::placeno, codes);
}

/// Whichever address is sorted by reaches the layout as the company address.
void arrangeCustomers(WorkTable& customers, int wanted) {
    for (Row& row : customers) {
        // "01234567" becomes "'01234567". A customer without a number gets the apostrophe alone.
        row.set(idno1, u'\'' + row[ctm::idno].trimmed());
        // Must come before the sorting, which looks at `addressc` only. With byDeliveryAddress,
        // for example, the rows are both sorted and printed by `addresss`.
        if (wanted == byInvoiceAddress || wanted == byDeliveryAddress)
            row.set(ctm::addressc, row[wanted == byInvoiceAddress ? ctm::addressr : ctm::addresss]);
    }
    // byCode needs no sorting here, because chosenCustomers already fetches in the order of the
    // code. byArea puts the salesperson before the area, and the company address last.
    if (wanted == byArea)
        customers.sort({ctm::salesno, ctm::placeno, ctm::addressc});
    else if (wanted != byCode)
        customers.sort({ctm::addressc});
}

// Filters and fetches in the store, then leaves the choice of address and the final order to
// arrangeCustomers. The address criterion thus applies to the stored company address, whichever
// one is printed.
Report chosenCustomers(Session& session, const Criteria& criteria) {
    const Condition wanted = criteria.chosen(ctm::ctmno) && criteria.contains(ctm::addressc) && inAreas(criteria) &&
                             criteria.equals(ctm::ctmkname) && criteria.equals(ctm::salesno) &&
                             CustomFields::ofCustomers(session.settings).matching(criteria);
    // The left join keeps customers whose salesperson is blank or unknown. `idno1` is selected as
    // an empty text so that the rows have a column for arrangeCustomers to fill.
    const Query all = visibleCustomers(session)
                          .leftJoin(sales::table, sales::salesno == ctm::salesno)
                          .alsoSelect({sales::salesname, {idno1, ""}})
                          .where(wanted);
    // The columns that arrangeCustomers reads or sets, with the code for the ordering. One that is
    // newly used there belongs in this list too.
    const std::vector<ColumnDef> arranged{ctm::ctmno,    idno1,         ctm::idno,    ctm::addressc,
                                          ctm::addressr, ctm::addresss, ctm::salesno, ctm::placeno};
    WorkTable customers = session.store.fetch(criteria.narrowed(all, arranged).orderBy({ctm::ctmno}));
    arrangeCustomers(customers, criteria[order]);
    return {.rows = std::move(customers), .variables = {{"lcCkname", orAll(criteria[ctm::ctmkname])}}};
}

ReportKind customerPrint(Session& session) {
    // The area style forces the sorting by area, and the sorting box is closed meanwhile. Going
    // back to another style opens the box but leaves byArea chosen.
    const auto sortForStyle = [](Entry& at) {
        if (at.row[style] == areaStyle)
            at.row.set(order, int(byArea));
    };
    std::vector<Items> lines{
        {customerRange()},
        {customerList(ctm::ctmno)},
        {field(ctm::addressc, "地        址")},
        {beside({field(areas, "區  域  別"), label("(以','分隔,如:A01,A02)")})},
        {blankForAll(customerCategory("類        別"))},
        {blankForAll(combo(ctm::salesno, "業務代號", refer::salespeople))},
    };
    for (const Item& box : CustomFields::ofCustomers(session.settings).criteriaBoxes())
        lines.push_back({box});
    lines.push_back({options(style, "列印方式", {"一 般", "地 址", "區域別"}).onChange(sortForStyle)});
    lines.push_back(
        {options(order, "排序方式", {"代號", "公司地址", "發票地址", "送貨1", "區域別"}).enabledIf([](Entry& at) {
            return at.row[style] != areaStyle;
        })});
    return {
        .caption = "客戶基本資料列印",
        .criteria = rows(lines),
        .layout =
            [](Session&, const Criteria& criteria) {
                // The style counts from 1 and the list from 0: style 3 gives "rpctm2". Each style
                // needs its layout at the same place.
                return QStringList{"rpctm", "rpctm1", "rpctm2"}[criteria[style] - 1];
            },
        .run = chosenCustomers,
    };
}

// Sorts by code in every style, so the style affects the layout alone.
Report chosenSuppliers(Session& session, const Criteria& criteria) {
    const Condition wanted = criteria.chosen(sup::supno) && criteria.contains(sup::addressc) &&
                             criteria.equals(sup::csmark) && criteria.equals(sup::supkname);
    return {.rows = session.store.fetch(from(sup::table).where(wanted).orderBy({sup::supno})),
            .variables = {{"lcSkname", orAll(criteria[sup::supkname])}}};
}

// Shares the `style` column with the customers' print but offers two values: 1 prints "rpsup", and
// 2 prints "rpsup1".
ReportKind supplierPrint() {
    return {
        .caption = "廠商基本資料列印",
        .criteria = rows({
            {supplierRange()},
            {supplierList(sup::supno)},
            {field(sup::addressc, "地        址")},
            {blankForAll(supplierCategory("類        別"))},
            {options(style, "列印方式", {"一 般", "地 址"})},
            {check(sup::csmark, "僅印託售")},
        }),
        .layout = [](Session&, const Criteria& criteria) { return QString(criteria[style] == 1 ? "rpsup" : "rpsup1"); },
        .run = chosenSuppliers,
    };
}

} // namespace

// Registers the customer cards as well, so a caller need not do so itself.
void registerPartnerPrints(FormRegistry& forms) {
    forms.add("pctm", customerPrint);
    forms.add("psup", supplierPrint);
    registerCustomerCards(forms);
}

} // namespace qnvex::masterdata
