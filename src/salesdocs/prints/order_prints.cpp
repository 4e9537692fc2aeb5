// The quotation, the customer order and the customer goods list as the customer gets them.

#include "core/lookup/lookup.h"
#include "core/settings/import.h"
#include "core/settings/prices.h"
#include "core/settings/printing.h"
#include "framework/forms.h"
#include "salesdocs/prints/prints.h"
#include "salesdocs/refusals.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmgood.h"
#include "schema/tables/qitem.h"
#include "schema/tables/quot.h"
#include "schema/tables/salc.h"
#include "schema/tables/sales.h"
#include "schema/tables/sig.h"
#include "schema/tables/sitem.h"
#include "trade/amounts/totals.h"
#include "trade/kinds/kinds.h"
#include "trade/print/slip_print.h"
#include "trade/print/slip_report.h"

namespace qnvex::salesdocs {
namespace {

using trade::SlipPrint;

// Holds the chosen print format as a number; layoutBy and fillQuotation both compare it with the
// enumerators of QuotationFormat.
constexpr auto quotationFormat = integerColumn("format");
constexpr auto byLineNumber = logicalColumn("bylineno");
constexpr auto inSalesUnits = logicalColumn("inwunit");
// The values follow the order of the captions in quotationPrint: 1 is 一般, 2 is 照片 and 3 is 不含數量.
// Reordering the captions means renumbering these as well.
enum QuotationFormat { plain = 1, photos, withoutQuantities };
// Counts the columns line_1 to line_8 that addFooterLines reads and the variables cLine_1 to
// cLine_8 that it sets.
constexpr int footerLines = 8;

/// Only what printing a quotation reads: its header and lines.
trade::DocumentKind storedQuotation() {
    return {.caption = "客戶報價管理系統",
            .table = &quot::table,
            .number = quot::quotno,
            .date = quot::datadate,
            .partner = trade::customerIn(quot::ctmno),
            .lines = {.table = &qitem::table, .keeps = trade::hasGoods},
            .decimals = trade::AmountDecimals::ofTotals};
}

// The customer number is read from the header by column name, not through a column of one table,
// so the same function serves quotation and order headers. A customer who is not on file gives a
// blank row, and the print goes on with empty customer fields.
Row customerOf(Session& session, const Row& header) {
    return session.store.firstOrBlank(rowsWith({{ctm::ctmno, header.value(ctm::ctmno.name)}}));
}

// Works by column name like customerOf, so it takes either kind of header. An unknown salesperson
// gives an empty name and does not stop the print.
QString salespersonOf(Session& session, const Row& header) {
    return session.store.firstOrBlank(
        rowsWith({{sales::salesno, header.value(sales::salesno.name)}}))[sales::salesname];
}

// Looks the customer up once and spreads that row over the variables, so the layout needs no query
// of its own. The names are what a layout refers to, so renaming one here breaks the layouts that
// use it.
void completeQuotation(Session& session, const Row& header, Report& report) {
    const Row customer = customerOf(session, header);
    report.variables.insert({
        {"cSalesname", salespersonOf(session, header)},
        {"cCtmname", customer[ctm::ctmname]},
        {"cTel1", customer[ctm::tel1]},
        {"cTel2", customer[ctm::tel2]},
        {"cFax1", customer[ctm::fax1]},
        {"cFax2", customer[ctm::fax2]},
        {"cPresident", customer[ctm::president]},
        {"cAttention", customer[ctm::attention]},
        {"cIdno", customer[ctm::idno]},
        {"cAddressr", customer[ctm::addressr]},
        {"cAddressc", customer[ctm::addressc]},
    });
}

/// Photographs print straight from the lines, which no page fill pads.
void fillQuotation(Session& session, const Criteria& criteria, Report& report) {
    // False only for format 2 without a typed layout. Format 1 or 3 fills, and so does format 2
    // once a typed layout is printed.
    const bool fills = criteria[quotationFormat] != photos || trade::printsTypedLayout(criteria);
    // The variable is set in both cases, to 0 when nothing is filled, so a layout can refer to it
    // whatever the format.
    report.variables["nPage_lineno"] = fills ? trade::fillBlocks(session.settings, report.rows) : 0;
}

// The kind names the tables to read, completeQuotation adds the header variables, and the chosen
// format decides both the layout and, through fillQuotation, whether the page is filled.
SlipPrint quotationPrint() {
    return {.caption = "報價單列印選擇",
            .kind = storedQuotation(),
            .layout = "rpquot",
            .complete = completeQuotation,
            .options = std::vector<Items>{{options(quotationFormat, "報表格式", {"一般", "照片", "不含數量"})}},
            .layoutBy = [](const Criteria& criteria) -> QString {
                // Format 2 gives rpquotf and 3 gives rpquot2. Any other value falls through to
                // rpquot, the same name as the default layout above.
                const int format = criteria[quotationFormat];
                return format == photos ? "rpquotf" : format == withoutQuantities ? "rpquot2" : "rpquot";
            },
            .arrangeLines = fillQuotation,
            .customLayout = "udf_rpquot",
            .missingLayout = refusals::printLayoutMissing};
}

/// The header values that every print of an order shows besides its own columns. An order without lines is not
/// printed.
void completeOrder(Session& session, const Row& header, Report& report) {
    // Tested first, so an order without lines is refused before the customer and the salesperson
    // are looked up. The packing print relies on this too, as it calls this function before it
    // reads its footer.
    if (report.rows.empty())
        throw Refusal(refusals::noData, BoxKind::information);
    // The ISO number and revision come from the settings and not from the order, so a reprint
    // shows the values in force at the time of printing.
    const Settings& settings = session.settings;
    const Row customer = customerOf(session, header);
    report.variables.insert({
        {"cSIsod", settings[setting::orderIsoNumber]},
        {"cSIsos", settings[setting::orderIsoRevision]},
        {"cCtmname", customer[ctm::ctmname]},
        {"cTel", customer[ctm::tel1]},
        {"cFax", customer[ctm::fax1]},
        {"cSalesname", salespersonOf(session, header)},
        {"cTaxmark", trade::taxChargeText(header[salc::taxmark])},
    });
}

/// The lines as they were stored, which is the order in which they were entered and inserted.
void inStoredOrder(Store& store, const QString& number, WorkTable& lines) {
    // The query has no orderBy on purpose: the place at which a row comes back is itself the
    // information wanted. Adding a sort here would defeat the function.
    const WorkTable stored = store.fetch(from(sitem::table).where(sitem::salcno == number).select({sitem::line_no}));
    // Maps each line number to the place where it was stored. If a number occurs twice,
    // try_emplace keeps the first place. Stored numbers 3, 1, 2 give 3 at 0, 1 at 1 and 2 at 2.
    std::map<Decimal, int> places;
    for (int place = 0; place < stored.size(); ++place)
        places.try_emplace(stored[place][sitem::line_no], place);
    // Indexes are sorted instead of rows, so the rows stay put while the comparison reads them and
    // are copied once at the end.
    std::vector<int> order(size_t(lines.size()));
    std::iota(order.begin(), order.end(), 0);
    // With the places above, lines numbered 1, 2, 3 come out as 3, 1, 2. The sort is stable, so
    // lines that share a place keep their present order. A number not found in the map gets place
    // 0.
    std::ranges::stable_sort(order, {}, [&](int index) { return places[lines[index][sitem::line_no]]; });
    // Starts empty with the same shape as the lines, so the layout finds the same columns
    // afterwards.
    WorkTable sorted(lines.shape());
    for (const int index : order)
        sorted.append(lines[index]);
    // The caller's table is replaced only when the sorted one is complete. For arrangeOrder that
    // table is report.rows.
    lines = std::move(sorted);
}

// With the box ticked the lines stay in the order in which they arrive. Unticked, they are put
// back in stored order, for which criteria.key supplies the order number.
void arrangeOrder(Session& session, const Criteria& criteria, Report& report) {
    if (!criteria[byLineNumber])
        inStoredOrder(session.store, criteria.key, report.rows);
}

// The options decide two separate things: bylineno the order of the lines, through arrangeOrder,
// and inwunit the layout, through layoutBy.
SlipPrint orderPrint(Session& session) {
    // One test drives both the first state and the visibility of the sales unit box. At 0 the box
    // is hidden and starts unticked, which leads to rpsalc1; at any other value it is shown and
    // ticked, which leads to rpsalcw until the user clears it.
    const bool showsSalesUnits = session.settings[setting::secondQuantityUnit] != 0;
    return {
        .caption = "客戶訂單列印",
        .numberCaption = "訂單單號",
        .kind = trade::kinds::customerOrder(),
        .layout = "rpsalc1",
        .complete = completeOrder,
        .fillsBlocks = true,
        .options =
            std::vector<Items>{{check(byLineNumber, "依輸入順序排序")},
                               {check(inSalesUnits, "列銷售單位").initially(showsSalesUnits).shownIf(showsSalesUnits)}},
        .layoutBy = [](const Criteria& criteria) -> QString { return criteria[inSalesUnits] ? "rpsalcw" : "rpsalc1"; },
        .arrangeLines = arrangeOrder,
        .customLayout = "udf_rpsalc",
        .missingLayout = refusals::printLayoutMissing};
}

/// The lines of the order's own footer, blank unless the settings let each order choose one.
void addFooterLines(Session& session, const Row& header, Report& report) {
    // There are two ways to end without a footer: the setting is off, in which case nothing is
    // queried, or no sig row carries the order's signo. Both leave the optional empty.
    const auto footer = session.settings[setting::footerChosenPerDocument]
                            ? session.store.first(rowsWith({{sig::signo, header[salc::signo]}}))
                            : std::nullopt;
    for (int line = 1; line <= footerLines; ++line) {
        const QString name = QString("line_%1").arg(line);
        // Set even without a footer, to an empty text, so a layout that names the variable still
        // finds it.
        report.variables[QString("cLine_%1").arg(line)] = footer ? footer->value(name).toText() : QString();
    }
}

/// By 1:269, then 1:314 and 2:158: with unit prices, without amounts, or without unit prices.
QString packingOrderLayout(const Settings& settings) {
    // Chooses between the two variants of whichever layout the price settings select. It never
    // changes which prices are shown.
    const bool eight = settings[setting::eightFooterLines];
    if (!settings[setting::packagePrintHidesPrices])
        return eight ? "rpsalca8" : "rpsalca";
    // Reached only when packagePrintHidesPrices is on, so the amounts setting has no effect
    // otherwise. For example, prices hidden, amounts off and eight footer lines give rpsalcno8a;
    // turning amounts on gives rpsalcb8.
    if (!settings[setting::packageOrderPrintsAmounts])
        return eight ? "rpsalcno8a" : "rpsalcno3a";
    return eight ? "rpsalcb8" : "rpsalcb";
}

// The settings fix the layout when the print is made, so there is no layoutBy, the option list is
// empty and custom layouts are turned off.
SlipPrint packingOrderPrint(Session& session) {
    return {.caption = "客戶訂單列印",
            .numberCaption = "訂單單號",
            .kind = trade::kinds::customerOrder(),
            .layout = packingOrderLayout(session.settings),
            .complete =
                [](Session& session, const Row& header, Report& report) {
                    // Comes first because it refuses an order without lines; the footer is then
                    // not read for nothing.
                    completeOrder(session, header, report);
                    addFooterLines(session, header, report);
                },
            .takesCustomLayout = false,
            .fillsBlocks = true,
            .options = std::vector<Items>{}};
}

/// The lines of one customer's goods list, each beside its goods record.
Report customerGoods(Session& session, const Criteria& criteria) {
    // The list's own record supplies only the date and the remark. If it is missing, the blank row
    // leaves those two empty; whether anything prints depends on the lines alone.
    const Row list = session.store.firstOrBlank(rowsWith({{ctmgood::ctmno, criteria.key}}));
    Report report{
        .rows = session.store.fetch(
            from(cgitem::table).where(cgitem::ctmno == criteria.key).orderBy({cgitem::ctmno, cgitem::goodno}))};
    // Tested before the variables are built, so an empty list is refused without the lookup of the
    // customer's name.
    if (report.rows.empty())
        throw Refusal(refusals::noData, BoxKind::information);
    // The prices are set to 0 in the fetched rows and the columns stay, so the layout still finds
    // the four fields. Only the report's copy changes; nothing is stored. A price column added to
    // the list must be added here as well.
    if (!criteria.seesPrices)
        for (Row& line : report.rows)
            for (const auto& price : {cgitem::saleprice, cgitem::saleprice2, cgitem::limitprice, cgitem::inprice})
                line.set(price, 0);
    // This assigns the whole set of variables, so anything to be added must come after it.
    report.variables = {
        {"cCtmno", criteria.key},
        {"dIndate", list[ctmgood::indate]},
        {"cCtmname", getfldname(session.store, ctm::ctmname, ctm::ctmno, criteria.key)},
        {"cRem", list[ctmgood::rem]},
    };
    return report;
}

// Unlike the other three prints this is a ReportKind: it has no document kind or completing step,
// and customerGoods builds rows and variables by itself from the one key asked for.
ReportKind customerGoodsPrint() {
    return {.caption = "客戶貨號明細列印",
            .criteria = rows({{openingKey(ctmgood::ctmno, "客戶代號")}}),
            .layout = "rpctmg",
            .run = customerGoods};
}

} // namespace

// psalc and psalc1 print the same kind of document. They differ in how the layout is chosen and in
// the footer lines, which only psalc1 adds.
void registerOrderPrints(FormRegistry& forms) {
    forms.add("pquot", quotationPrint);
    forms.add("psalc", orderPrint);
    forms.add("psalc1", packingOrderPrint);
    forms.add("pctmgood", customerGoodsPrint);
}

} // namespace qnvex::salesdocs
