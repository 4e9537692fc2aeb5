// What was sold over a period: every line with its slip, or every slip, and the period's totals of the slips.

#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "core/settings/report_formats.h"
#include "masterdata/references.h"
#include "reports/sales_details/kinds.h"
#include "reports/shared/sales_lines.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"
#include "trade/amounts/values_or_terms.h"
#include "trade/kinds/kinds.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace qnvex::reports {
namespace {

constexpr auto goodsRemark = textColumn("goodsremark", 100);
constexpr auto slipRemark = textColumn("slipremark", 100);
constexpr auto cardOnly = logicalColumn("cardonly");
constexpr auto noPrices = logicalColumn("noprices");
constexpr auto slipsOnly = logicalColumn("slipsonly");
constexpr auto taxApart = logicalColumn("taxapart");
constexpr auto order = integerColumn("sortorder");
constexpr int byCustomer = 2;
// The slips' figures as the store adds them up.
constexpr auto summedAmount = numberColumn("_amount");
constexpr auto summedTax = numberColumn("_tax");
constexpr auto foreignSlips = numberColumn("_foreign");

/// 內含稅金分離 is offered with the plain print format alone.
bool offersTaxApart(const Settings& settings) {
    return settings[setting::periodSalesFormat] == 0;
}

bool splitsTax(Session& session, const Criteria& criteria) {
    return offersTaxApart(session.settings) && criteria[taxApart];
}

/// What the slip itself must be, for its totals, its lines and the list of slips alike.
Condition slipWanted(const Session& session, const Criteria& criteria, const ColumnDef& dtgno) {
    Condition wanted = criteria.equals(outp::caseno) && criteria.equals(outp::stno) && criteria.ofKind(outp::tkindno) &&
                       criteria.contains(slipRemark, outp::remark) && criteria.equals(outp::deptno) &&
                       inGroups(session, dtgno);
    if (criteria[cardOnly])
        wanted &= outp::crdno != "";
    return wanted;
}

/// A slip's figures as the period's totals add them up, each rounded before it is added: its home figures, or its own
/// at its rate, a rate of none counting as 1. Once, over either kind of arithmetic (values_or_terms.h), for the store
/// that adds the slips up itself.
template <class Number>
struct SlipFigures {
    Number amount, tax, rate;
};

template <class Number>
SlipFigures<Number> slipFigures(const Number& amount, const Number& tax, const Number& exrate, const Number& oamount,
                                const Number& otax, bool byHomeFigures, int decimals, int homeDecimals) {
    using namespace trade;
    const Number rate = chosen(
        isZero(exrate), [] { return Number(Decimal(1)); }, [&] { return exrate; });
    if (byHomeFigures)
        return {roundedTo(oamount, homeDecimals), roundedTo(otax, homeDecimals), rate};
    return {roundedTo(amount * rate, decimals), roundedTo(tax * rate, 0), rate};
}

/// The amount before tax and the tax in an amount that includes the tax.
std::pair<Decimal, Decimal> includedTaxApart(const Decimal& amount, int decimals) {
    const Decimal net = trade::netOfIncluded(amount, decimals);
    return {net, amount - net};
}

/// A slip whose amount includes the tax, shown as its amount before tax and the tax in it.
void separateIncludedTax(Row& row, int decimals) {
    if (trade::TaxType(row[outp::taxmark]) != trade::TaxType::included)
        return;
    const auto [net, tax] = includedTaxApart(row[outp::amount], decimals);
    row.set(outp::tax, tax);
    row.set(outp::amount, net);
}

/// What separating the tax reads and writes, whether or not the layout prints it.
std::vector<ColumnDef> neededApart(bool apart) {
    return apart ? std::vector<ColumnDef>{outp::taxmark, outp::amount, outp::tax} : std::vector<ColumnDef>{};
}

/// The period's amount and tax over every slip that the criteria take, whatever the goods remark says: in home
/// currency by the rate, with each slip's tax to whole units, or by the stored home amounts (1:338 "2"); and whether
/// any of them is in another currency.
std::map<QString, Value> slipTotals(Session& session, const Criteria& criteria) {
    const int decimals = session.decimals().amount;
    const int homeDecimals = session.settings[setting::homeCurrencyDecimals];
    const bool byHomeFigures = session.settings[setting::homeAmountTotals] == 2;
    const bool apart = splitsTax(session, criteria);
    const SlipQuery chosen = {.wanted = criteria.between(outp::tradedate) && slipWanted(session, criteria, outp::dtgno),
                              // A sum does not depend on the order: this is the one that the index on the date gives
                              // without a sort.
                              .order = {outp::tradedate}};
    const auto totals = [&](const Decimal& amount, const Decimal& tax, bool foreign) {
        return std::map<QString, Value>{
            {"nTotsums1", amount}, {"nTotsumtax", tax}, {"cIamodec", homeDecimals}, {"lForeign", foreign}};
    };
    // A store that brings rows dearly adds the slips up itself, each slip's figure rounded as below before it is added.
    // Separating an included tax is worked out here alone.
    if (!session.store.bringsRowsCheaply() && !apart) {
        const Row sums = salesSlipSums(session, criteria, chosen, [&](const TableDef& slips) {
            const auto kept = [&](const ColumnDef& column) {
                return slips.column(column.name) ? Term(column) : Term(Decimal());
            };
            const SlipFigures<Term> slip =
                slipFigures(kept(outp::amount), kept(outp::tax), kept(outp::exrate), kept(outp::oamount),
                            kept(outp::otax), byHomeFigures, decimals, homeDecimals);
            return std::vector<Selected>{
                {summedAmount, sql::sum(slip.amount)},
                {summedTax, sql::sum(slip.tax)},
                {foreignSlips, sql::sum(sql::choose(slip.rate == Decimal(1), Term(0), Term(1)))}};
        });
        return totals(sums[summedAmount], sums[summedTax], sums[foreignSlips] > 0);
    }
    Decimal amount, tax;
    bool foreign = false; // shows the currency column
    // Each slip's figures as a row of it would hold them, straight from the store's cells.
    const Shape* placed = nullptr;
    int places[6] = {};
    const ColumnDef columns[6] = {outp::taxmark, outp::amount, outp::tax, outp::exrate, outp::oamount, outp::otax};
    SlipQuery reading = chosen;
    reading.columns = {std::begin(columns), std::end(columns)};
    forEachSalesSlipCells(session, criteria, reading, [&](const Shape& shape, const Cells& slip) {
        if (placed != &shape) {
            placed = &shape;
            for (int index = 0; index < 6; ++index)
                places[index] = shape.find(columns[index].name);
        }
        const auto figure = [&](int index) {
            const int place = places[index];
            return place < 0 ? Decimal() : slip.number(place).rounded(columns[index].decimals);
        };
        Decimal slipAmount = figure(1), slipTax = figure(2);
        if (!byHomeFigures && apart && trade::TaxType(figure(0).toInt()) == trade::TaxType::included)
            std::tie(slipAmount, slipTax) = includedTaxApart(slipAmount, decimals);
        const SlipFigures<Decimal> added =
            slipFigures(slipAmount, slipTax, figure(3), figure(4), figure(5), byHomeFigures, decimals, homeDecimals);
        foreign = foreign || added.rate != 1;
        amount += added.amount;
        tax += added.tax;
    });
    return totals(amount, tax, foreign);
}

/// Those of `columns` that the rows hold: a layout may print none of them.
std::vector<ColumnDef> held(const ShapePtr& shape, std::vector<ColumnDef> columns) {
    std::erase_if(columns, [&](const ColumnDef& column) { return shape->find(column.name) < 0; });
    return columns;
}

/// A year of lines is long: they are read a part at a time as the pages are laid out, each part with whole slips.
std::shared_ptr<RowStream> soldLinesOf(Session& session, const Criteria& criteria) {
    Condition wanted =
        criteria.between(outp::tradedate, opitem::tradedate) && slipWanted(session, criteria, opitem::dtgno);
    if (criteria.isFilled(goodsRemark))
        wanted &= criteria.contains(goodsRemark, opitem::rem) || criteria.contains(goodsRemark, opitem::rem1);
    std::vector<ColumnDef> sortedBy = {opitem::tradedate, opitem::tradeno, opitem::btype};
    if (criteria[order] == byCustomer)
        sortedBy.insert(sortedBy.begin(), opitem::ctmno);
    const bool apart = splitsTax(session, criteria);
    const int decimals = session.decimals().amount;
    // The tax that a tax-included slip holds is worked out on each of its lines, and then, like every slip's tax,
    // kept on its last line only, so that the column adds up to the slips' tax.
    const auto finish = [apart, decimals](WorkTable& lines) {
        if (apart)
            for (Row& line : lines)
                separateIncludedTax(line, decimals);
        lines.keepOnLastOf({opitem::tradeno},
                           held(lines.shape(), {outp::tax, outp::otamount, outp::oamount, outp::otax}));
    };
    return soldLineStream(session, criteria,
                          {.wanted = wanted,
                           .slip = {{outp::tax},      {outp::salesno}, {outp::remark},   {outp::recpno, "recpno2"},
                                    {outp::amount},   {outp::tamount}, {outp::addresss}, {outp::caseno},
                                    {outp::stno},     {outp::crdno},   {outp::tkindno},  {outp::deptno},
                                    {outp::sdamt},    {outp::pamt},    {outp::disamt},   {outp::othamt},
                                    {outp::sendamt},  {outp::mamt},    {outp::payment},  {outp::kindrem},
                                    {outp::sendtype}, {outp::oamount}, {outp::otax},     {outp::otamount},
                                    {outp::taxmark}},
                           .order = sortedBy,
                           .needs = neededApart(apart)},
                          finish);
}

std::shared_ptr<RowStream> slipsOf(Session& session, const Criteria& criteria) {
    std::vector<ColumnDef> sortedBy = {outp::tradedate, outp::tradeno};
    if (criteria[order] == byCustomer)
        sortedBy.insert(sortedBy.begin(), outp::ctmno);
    const bool apart = splitsTax(session, criteria);
    const int decimals = session.decimals().amount;
    return salesSlipStream(session, criteria,
                           {.wanted = criteria.between(outp::tradedate) && slipWanted(session, criteria, outp::dtgno),
                            .order = sortedBy,
                            .needs = neededApart(apart)},
                           [apart, decimals](WorkTable& slips) {
                               if (apart)
                                   for (Row& slip : slips)
                                       separateIncludedTax(slip, decimals);
                           });
}

Report periodSales(Session& session, const Criteria& criteria) {
    std::map<QString, Value> totals = slipTotals(session, criteria);
    return {.variables = std::move(totals),
            .stream = criteria[slipsOnly] ? slipsOf(session, criteria) : soldLinesOf(session, criteria)};
}

QString periodLayout(Session& session, const Criteria& criteria) {
    if (criteria[slipsOnly])
        return "rpdayot";
    if (criteria[noPrices])
        return "rpdayo1";
    static const char* const formats[] = {"rpdayo", "rpdayoo", "rpdayo1", "rpdayo2"};
    return formats[std::clamp(session.settings[setting::periodSalesFormat], 0, 3)];
}

} // namespace

ReportKind periodSalesReport(Session& session) {
    const bool projectIsNumber = trade::kinds::salesSlip().projectIsNumber(session.settings);
    const bool homeFigures = session.settings[setting::homeAmountTotals] == 2;
    return {
        .caption = "期間銷貨明細報表",
        .criteria = rows({
            {range(outp::tradedate, "銷貨期間 從")},
            {combo(outp::stno, "庫       別", refer::warehouses)},
            {combo(outp::deptno, "部       門", refer::departments)},
            {kindChoice()},
            {key(outp::caseno, "專案代號", refer::project).enabledIf(!projectIsNumber)},
            {field(goodsRemark, "貨品備註").width(40).enabledIf(!homeFigures)},
            {field(slipRemark, "單據備註").width(40)},
            {beside({check(cardOnly, "刷卡明細"), check(noPrices, "不印單價"), check(slipsOnly, "列總計表"),
                     check(taxApart, "內含稅金分離").shownIf(offersTaxApart(session.settings))})},
            {beside(
                {options(order, "排序方式", {"依日期", "依客戶+日期"}), historyBox("參考歷史銷貨"), dataGroupBox()})},
            {label("*過濾貨品備註,單據總計為原單據總額*")},
        }),
        .layout = periodLayout,
        .run = periodSales,
    };
}

} // namespace qnvex::reports
