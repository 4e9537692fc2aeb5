// What one customer, or every customer, bought over a period, line by line, by date or by the goods' main supplier.

#include "core/output/gathering.h"
#include "core/settings/prices.h"
#include "core/settings/report_formats.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "reports/sales_details/kinds.h"
#include "reports/shared/quantity_formula.h"
#include "reports/shared/sales_lines.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"

#include <set>

namespace qnvex::reports {
namespace {

constexpr auto byMainSupplier = logicalColumn("bysupplier");

/// Where the slips' entry windows work a line's quantity or price out by a formula, which the list shows with its
/// terms.
bool formulasInUse(const Settings& settings) {
    return settings[setting::priceByMultiplication] || settings[setting::quantityEntryWindow] == 1;
}

/// Each slip's tax stays on the last of its lines as they print, wherever its other lines stand, so that the column
/// adds up to the slips' tax.
void taxOnLastLineOfSlip(WorkTable& lines) {
    std::set<QString> seen;
    for (int index = lines.size() - 1; index >= 0; --index)
        if (!seen.insert(lines[index][opitem::tradeno]).second)
            lines[index].set(outp::tax, Decimal());
}

/// The lines that the criteria take, through the indexes, or with `inFileOrder` out of their reach.
Condition customerLinesWanted(Session& session, const Criteria& criteria, bool inFileOrder) {
    Condition wanted = criteria.between(outp::tradedate, reached(opitem::tradedate, inFileOrder)) &&
                       criteria.equals(opitem::ctmno, reached(opitem::ctmno, inFileOrder)) &&
                       inGroups(session, opitem::dtgno);
    if (session.settings[setting::processingFees])
        wanted &= opitem::wkmark != 1;
    return wanted;
}

/// A formula's terms written into it, where the list shows them.
void writeFormulas(WorkTable& lines) {
    for (Row& line : lines)
        if (!line[opitem::calfun].trimmed().isEmpty())
            line.set(opitem::calfun, formulaWithTerms(line));
}

Report customerSales(Session& session, const Criteria& criteria) {
    const bool formulas = formulasInUse(session.settings);
    std::vector<ColumnDef> needs = {outp::tax, opitem::exrate};
    if (formulas)
        needs.insert(needs.end(),
                     {opitem::calfun, opitem::pquan1, opitem::pquan2, opitem::pqty1, opitem::pqty2, opitem::pqty4});
    const std::vector<Taken> slip = {{outp::tax}, {outp::salesno}, {outp::remark}, {outp::recpno, "frecpno"}};
    const Condition wanted = customerLinesWanted(session, criteria, false);
    if (!criteria[byMainSupplier]) {
        // By date each slip's lines lie together, and a part holds them all: a period of every customer is streamed.
        const bool inFileOrder = !criteria.isFilled(opitem::ctmno) &&
                                 coversMuchOf(session, criteria, outp::tradedate, opitem::table, opitem::tradedate);
        const std::optional<LinesAtAGlance> glance = glanceAtSoldLines(
            session, criteria,
            {.wanted = customerLinesWanted(session, criteria, inFileOrder), .wholeFile = inFileOrder});
        const std::shared_ptr<RowStream> lines =
            soldLineStream(session, criteria,
                           {.wanted = wanted,
                            .slip = slip,
                            .order = {opitem::tradedate, opitem::tradeno, opitem::btype},
                            .needs = needs},
                           [formulas](WorkTable& part) {
                               if (formulas)
                                   writeFormulas(part);
                               part.keepOnLastOf({opitem::tradeno}, {outp::tax});
                           });
        if (glance)
            return {.variables = {{"lForeign", glance->foreign}},
                    .stream = chained({lines}, [count = glance->count] { return count; })};
        LineQuery inOtherCurrency{.wanted = wanted && opitem::exrate != 0 && opitem::exrate != 1};
        return {.variables = {{"lForeign", anySoldLine(session, criteria, inOtherCurrency)}}, .stream = lines};
    }
    WorkTable lines =
        soldLines(session, criteria,
                  {.wanted = wanted,
                   .slip = slip,
                   .goods = {{goods::supno}},
                   .order = {goods::supno, opitem::goodno, opitem::tradedate, opitem::tradeno, opitem::btype},
                   .needs = needs});
    if (formulas)
        writeFormulas(lines);
    taxOnLastLineOfSlip(lines);
    const bool foreign = std::ranges::any_of(lines, [](const Row& line) {
        const Decimal rate = line[opitem::exrate];
        return !rate.isZero() && rate != 1;
    });
    return {.rows = std::move(lines), .variables = {{"lForeign", foreign}}};
}

/// The customers' regions, by code.
constexpr auto region = textColumn("placeno", 10);

/// The customers of each region that the criteria take, by the region's code in its order; a customer's first row on
/// file gives its region. Blank holds those of none, and lines whose customer is not on file go with them.
std::map<Value, QStringList> customersByRegion(Session& session, const Criteria& criteria) {
    std::map<QString, QString> regions;
    session.store.forEach(
        from(ctm::table).select({ctm::ctmno, ctm::placeno}).where(criteria.range(opitem::ctmno, Term(ctm::ctmno))),
        [&](const Row& row) { regions.emplace(row[ctm::ctmno], row[ctm::placeno]); });
    const QString first = criteria[region], last = criteria.end(region);
    std::map<Value, QStringList> customers;
    customers[Value(QString())];
    for (const auto& [customer, code] : regions)
        customers[Value(code)].append(customer);
    std::erase_if(customers, [&](const auto& each) {
        return each.first < Value(first) || (!last.isEmpty() && Value(last) < each.first);
    });
    return customers;
}

/// The lines that the criteria take, but for their regions; read through the index of the customers, or with
/// `byDate` out of its reach, as what reads a period's lines whatever their customers is quicker through the dates, or
/// with `inFileOrder` out of the reach of both.
Condition linesWanted(Session& session, const Criteria& criteria, bool byDate, bool inFileOrder = false) {
    Condition wanted = criteria.between(outp::tradedate, reached(opitem::tradedate, inFileOrder)) &&
                       criteria.range(opitem::ctmno, reached(opitem::ctmno, byDate || inFileOrder)) &&
                       criteria.listed(opitem::ctmno) && inGroups(session, opitem::dtgno);
    if (session.settings[setting::processingFees])
        wanted &= opitem::wkmark != 1;
    return wanted;
}

/// What the lines of a period are at a glance, read once: how many, whether any is in another currency, and the codes
/// they name of customers that are not on file.
struct Glance {
    LinesAtAGlance lines;
    QSet<QByteArray> unknownCustomers;
};

Glance glanceAt(Session& session, const Criteria& criteria, const QSet<QByteArray>& onFile) {
    // A long period of every customer is read in the file's order.
    const bool inFileOrder = criteria.codes(opitem::ctmno).isEmpty() &&
                             coversMuchOf(session, criteria, outp::tradedate, opitem::table, opitem::tradedate);
    std::vector<QSet<QByteArray>> unknown{size_t(stretchesAtOnce())};
    const std::optional<LinesAtAGlance> lines =
        glanceAtSoldLines(session, criteria,
                          {.wanted = linesWanted(session, criteria, true, inFileOrder),
                           .needs = {opitem::ctmno},
                           .wholeFile = inFileOrder},
                          [&](int stretch, const LineCells& line) {
                              const QByteArrayView code = line.text(line.shape()->find(opitem::ctmno.name));
                              if (!onFile.contains(code.toByteArray()))
                                  unknown[size_t(stretch)].insert(code.toByteArray());
                          });
    // Its conditions read the lines alone, which are always taken apart from their slips and goods.
    Glance glance{.lines = lines.value()};
    for (const QSet<QByteArray>& codes : unknown)
        glance.unknownCustomers.unite(codes);
    return glance;
}

/// The lines region by region, each region's read a part at a time by its customers and date, each part with whole
/// slips, whose tax stays on the last of their lines.
Report regionSales(Session& session, const Criteria& criteria) {
    const Condition wanted = linesWanted(session, criteria, false), byDate = linesWanted(session, criteria, true);
    const std::map<Value, QStringList> customers = customersByRegion(session, criteria);
    const Value none{QString()};
    QSet<QByteArray> onFile;
    session.store.forEachCells(from(ctm::table).select({ctm::ctmno}),
                               [&](const Cells& customer) { onFile.insert(customer.text(0).toByteArray()); });
    const Glance glance = glanceAt(session, criteria, onFile);
    // Lines whose customer is not on file go with the customers of no region, found by the codes that the glance
    // met. Each region is read by the codes of its customers, which the index of the lines' customers gives.
    std::vector<std::pair<Value, Condition>> ofRegions;
    for (const auto& [code, codes] : customers) {
        QStringList named = codes;
        if (code == none)
            for (const QByteArray& unknown : glance.unknownCustomers)
                named.append(QString::fromUtf8(unknown));
        ofRegions.emplace_back(code, oneOf(opitem::ctmno, named));
    }
    if (ofRegions.empty())
        ofRegions.emplace_back(none, Condition::never());
    // Without a range of regions every line that the rest of the criteria take is listed, and counted at once.
    const bool everyRegion = !criteria.isFilled(region) && criteria.end(region).isEmpty();
    const LineQuery lines{.wanted = wanted,
                          .slip = {{outp::tax}, {outp::salesno}, {outp::remark}, {outp::recpno, "frecpno"}},
                          .order = {opitem::ctmno, opitem::tradedate, opitem::tradeno, opitem::btype},
                          .also = {{region, Term(none)}},
                          .needs = {outp::tax, opitem::ctmno}};
    // The currency column is shown where a line listed is in another currency.
    bool foreign = glance.lines.foreign;
    if (!everyRegion && foreign) {
        Condition listed = Condition::never();
        for (const auto& [code, ofRegion] : ofRegions)
            listed = listed || ofRegion;
        LineQuery inOtherCurrency = lines;
        inOtherCurrency.wanted = byDate && listed && opitem::exrate != 0 && opitem::exrate != 1;
        foreign = anySoldLine(session, criteria, inOtherCurrency);
    }
    std::vector<std::shared_ptr<RowStream>> regions;
    for (const auto& [code, ofRegion] : ofRegions) {
        LineQuery ofTheRegion = lines;
        ofTheRegion.wanted = wanted && ofRegion;
        ofTheRegion.also = {{region, Term(code)}};
        regions.push_back(soldLineStream(session, criteria, ofTheRegion,
                                         [](WorkTable& rows) { rows.keepOnLastOf({opitem::tradeno}, {outp::tax}); }));
    }
    std::function<int()> count;
    if (everyRegion)
        count = [count = glance.lines.count] { return count; };
    return {.variables = {{"lForeign", foreign}}, .stream = chained(std::move(regions), count)};
}

} // namespace

ReportKind regionSalesReport() {
    return {
        .caption = "區域別銷貨明細表",
        .criteria = rows({
            {range(outp::tradedate, "銷貨期間 從", Prefill::thisMonth)},
            {range(region, "區域別 從")},
            {masterdata::customerRange(opitem::ctmno)},
            {masterdata::customerList(opitem::ctmno)},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = "rpdayopl",
        .run = regionSales,
    };
}

ReportKind customerSalesReport() {
    return {
        .caption = "客戶銷貨明細列印",
        .criteria = rows({
            {range(outp::tradedate, "銷貨期間 從")},
            {beside(
                {withQueryButton(key(opitem::ctmno, "客戶代號", refer::customer), "ctmsfmt", "按此鈕可查詢客戶資料"),
                 lookedUp(ctm::ctmname, "客戶名稱", opitem::ctmno).width(30)})},
            {beside({check(byMainSupplier, "主供應商排序"), historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = [](Session&, const Criteria& criteria) { return criteria[byMainSupplier] ? "rpdayocs" : "rpdayoc"; },
        .run = customerSales,
    };
}

} // namespace qnvex::reports
