// Address labels. In their rows `credit` is the number of labels, and `addressc` the address to print.

#include "core/lookup/lookup.h"
#include "core/settings/printing.h"
#include "framework/forms.h"
#include "masterdata/consumers/consumers.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/partners/partners.h"
#include "masterdata/shared/address_box.h"
#include "masterdata/shared/choosers.h"
#include "masterdata/shared/custom_fields.h"
#include "masterdata/shared/labels.h"
#include "masterdata/shared/search.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmp.h"
#include "schema/tables/outp.h"
#include "schema/tables/sup.h"

namespace qnvex::masterdata {
namespace {

// Counted from 1, as the options in customerLabels are: 1 is the company address and 5 the third
// delivery address.
constexpr auto addressChoice = integerColumn("address");
constexpr auto onlyTraded = logicalColumn("traded");

// In the order of the choice of address, and of the shortcuts "#1", "#2" …
constexpr Column<QString> customerAddresses[] = {ctm::addressc, ctm::addressr, ctm::addresss, ctm::addresss2,
                                                 ctm::addresss3};
// Only the shortcuts use this list. The supplier labels offer no choice of address and start from
// `addressc`.
constexpr Column<QString> supplierAddresses[] = {sup::addressc, sup::addressr, sup::addresss};

// Reads the customers directly, or, when only those with sales are wanted, the sales rows of the
// period joined to them. Grouping by code then turns ten sales of one customer into a single label
// row. Only that branch sorts its rows.
Report customersToLabel(Session& session, const Criteria& criteria) {
    const bool traded = criteria[onlyTraded];
    // Grouping, ordering, the chosen codes and the first selected column all use this one column,
    // so the rest of the method need not know which table leads.
    const ColumnDef code = traded ? outp::ctmno : ctm::ctmno;
    const Query customers = traded ? from(outp::table)
                                         .leftJoin(ctm::table, ctm::ctmno == outp::ctmno)
                                         .where(criteria.range(outp::tradedate))
                                         .groupBy({code})
                                         .orderBy({code})
                                   : from(ctm::table);
    // These conditions stand outside the branches, so the limit to the user's groups holds for
    // both. The address is searched in the stored company address, even when another address is to
    // be printed.
    const Condition wanted = session.user.groups.admitting(ctm::dtgno) && criteria.chosen(code) &&
                             criteria.contains(ctm::addressc) && criteria.equals(ctm::ctmkname) &&
                             CustomFields::ofCustomers(session.settings).matching(criteria);
    // The chosen address is delivered under the name `addressc`: choice 3 reads
    // customerAddresses[2], which is `addresss`. Editor and layouts thus need one column only.
    // `credit` likewise carries a label count here, 1 or 0 by the setting, and not the customer's
    // stored value.
    return {.rows = session.store.fetch(customers.where(wanted).select({
                code,
                ctm::ctmname,
                ctm::attention,
                ctm::areano,
                {ctm::addressc, customerAddresses[criteria[addressChoice] - 1]},
                {ctm::credit, session.settings[setting::presetLabelCount] ? 1 : 0},
            }))};
}

// Looks for any sales row at all, without regard to the period or to the box's new value.
void requireSales(Entry& at) {
    if (!at.session.store.any(from(outp::table)))
        throw Refusal("無銷貨資料,無法選取此功能", BoxKind::stop);
}

// The lines are collected in a vector because the number of custom field boxes depends on the
// settings. What the user enters here reaches customersToLabel as its criteria.
LabelKind customerLabels(Session& session) {
    std::vector<Items> lines{
        {customerRange()},
        {customerList(ctm::ctmno)},
        {field(ctm::addressc, "地        址")},
        {customerCategory("類別")},
    };
    for (const Item& box : CustomFields::ofCustomers(session.settings).criteriaBoxes())
        lines.push_back({box});
    // The period can be entered only while the box before it is ticked, and customersToLabel reads
    // it only in that case.
    lines.push_back({beside(
        {check(onlyTraded, "交易客戶").onChange(requireSales),
         range(field(outp::tradedate, "銷貨期間 從").enabledIf([](Entry& at) { return at.row[onlyTraded]; }))})});
    // The position of a caption picks the element of customerAddresses, so both must keep the same
    // order and length. A sixth caption alone would index past the end of the array.
    lines.push_back({options(addressChoice, "地址選擇", {"公司地址", "發票地址", "送貨一  ", "送貨二", "送貨三"})});
    return {
        .caption = "客戶郵寄標籤列印",
        .criteria = rows(lines),
        .papers = {{"連續標籤紙", continuousLabelSize, "lplabelt"},
                   {"A4 標籤紙", sheetLabelSize, "lplabelc"},
                   {"自定標籤  ", "1排(11*7.7)cm, 版面配置(11*7.7)cm", "lplabelm"},
                   {"制式標籤", "1排(11*7.4)cm, 版面配置(11*7.4)cm", "lplabelm1"},
                   {"大宗郵件", "A4", "rppost2"},
                   {"標籤機(Brother-QL-570)", {}, "plabelcset"}},
        .select = customersToLabel,
        .editor = "plabbroc",
    };
}

// Each supplier starts with one label, whatever the setting for customers says.
Report suppliersToLabel(Session& session, const Criteria& criteria) {
    return {.rows = session.store.fetch(
                from(sup::table)
                    .where(criteria.chosen(sup::supno))
                    .select({sup::supno, sup::supname, sup::attention, sup::areano, sup::addressc, {sup::credit, 1}}))};
}

LabelKind supplierLabels() {
    return {
        .caption = "廠商郵寄標籤列印",
        .criteria = rows({{supplierRange()}, {supplierList(sup::supno)}}),
        .papers = {{"連續標籤紙", continuousLabelSize, "lplabelu"}, {"A4 標籤紙", sheetLabelSize, "lplabels"}},
        .select = suppliersToLabel,
        .editor = "plabbros",
    };
}

/// Replaces "#2" by the second of the partner's stored addresses.
void expandShortcut(Entry& at, const Query& partner, std::span<const Column<QString>> addresses) {
    // The text is copied before the loop, so a stored address that itself reads like a shortcut is
    // not expanded again. Only an exact match counts: "#9" or an ordinary address stays as typed.
    const QString typed = at.row[ctm::addressc];
    // For "#2" the match comes at index 1, which for a customer is `addressr`.
    for (size_t index = 0; index < addresses.size(); ++index)
        if (typed == u'#' + QString::number(index + 1))
            at.row.set(ctm::addressc, at.session.store.value(addresses[index], partner));
}

/// Prospects and consumers use this editor too, and one of them may have the code of an unrelated customer.
void expandCustomerShortcut(Entry& at) {
    // Consumers have a table, a code column and an address list of their own, so they are handled
    // apart. The editor may have no caller, hence the test before its name is read.
    if (at.form.caller && at.form.caller->name == "plabelco") {
        expandShortcut(at, from(consumer::table).where(consumer::consno == at.row[ctm::ctmno]), consumerAddresses);
        return;
    }
    // The prospects' table is queried under the customer table's name, so the `ctm` columns in the
    // condition and in customerAddresses fit both books.
    const bool ofProspects = at.form.caller && at.form.caller->name == "plabelp";
    const Query book = ofProspects ? from(ctmp::table, ctm::ctmno.table) : visibleCustomers(at.session);
    expandShortcut(at, book.where(ctm::ctmno == at.row[ctm::ctmno]), customerAddresses);
}

CopiesEditor customerCopies() {
    // A code typed as "a01" becomes "A01" in the row, and expandCustomerShortcut then searches
    // with that spelling.
    const auto toCapitals = [](Entry& at) { at.row.set(ctm::ctmno, at.row[ctm::ctmno].toUpper()); };
    return {
        "客戶標籤列印",
        {
            field(ctm::ctmno, "客 戶 代 號").onChange(toCapitals),
            field(ctm::ctmname, "  客       戶       名       稱"),
            field(ctm::credit, "列印次數").width(6),
            withAddressHelper(field(ctm::addressc, " 地             址").width(44).wide())
                .tip("#1公司地址 #2發票地址 #3送貨地址1 #4貨送地址2 #5送貨地址3")
                .onLeave(expandCustomerShortcut),
            field(ctm::attention, "連絡人").width(12),
        },
        ctm::ctmno,
        ctm::credit,
    };
}

// Needs no look at the caller, unlike the customers' editor: the code is looked up among the
// suppliers in every case. The tip must follow the order of supplierAddresses.
CopiesEditor supplierCopies() {
    const auto expand = [](Entry& at) {
        expandShortcut(at, rowsWith({{sup::supno, at.row[sup::supno]}}), supplierAddresses);
    };
    return {
        "廠商標籤列印",
        {
            field(sup::supno, "廠商代號"),
            field(sup::supname, "廠商名稱"),
            field(sup::credit, "列印數量").width(6),
            field(sup::attention, "聯絡人").width(12),
            withAddressHelper(field(sup::addressc, "地    址").width(44).wide())
                .tip("#1公司地址 #2發票地址 #3工廠地址")
                .onLeave(expand),
        },
        sup::supno,
        sup::credit,
    };
}

} // namespace

// The label kinds find their editors by these names, so "plabbroc" and "plabbros" must stay equal
// to the `.editor` entries above.
void registerMailingLabels(FormRegistry& forms) {
    forms.add("plabelc", customerLabels);
    forms.add("plabbroc", customerCopies);
    forms.add("plabels", supplierLabels);
    forms.add("plabbros", supplierCopies);
}

} // namespace qnvex::masterdata
