// The sales lines of a period goods by goods, and of one goods category.

#include "core/output/gathering.h"
#include "core/settings/report_formats.h"
#include "core/settings/system.h"
#include "masterdata/goods/fields.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "reports/goods_sales/formula_check.h"
#include "reports/goods_sales/goods_sales.h"
#include "reports/shared/sales_lines.h"
#include "reports/shared/unit_totals.h"
#include "schema/tables/goods.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"

#include <set>

namespace qnvex::reports {
namespace {

using masterdata::customerList;
using masterdata::goodsList;

constexpr auto goodsRemark = textColumn("goodsremark", 100);
/// 1 by goods and date, 2 by date.
constexpr auto sortOrder = integerColumn("psort");
constexpr auto checksFormulas = logicalColumn("pfuncheck");
constexpr auto tolerance = numberColumn("pfunrate", 6, 2);

bool byGoods(const Criteria& criteria) {
    return criteria[sortOrder] != 2;
}

/// Both ends of the goods range hold the same code.
bool ofOneGoods(const Criteria& criteria) {
    const QString first = criteria[opitem::goodno].trimmed();
    return !first.isEmpty() && first == criteria.end(opitem::goodno).trimmed();
}

QString detailsLayout(Session&, const Criteria& criteria) {
    if (criteria[checksFormulas])
        return byGoods(criteria) ? "rpdayog31" : "rpdayog32";
    if (ofOneGoods(criteria))
        return "rpdayog";
    return byGoods(criteria) ? "rpdayog1" : "rpdayog2";
}

/// The lines that the criteria take, through the indexes, or with `inFileOrder` out of their reach, as what reads much
/// of a period's lines is quicker in the file's order.
Condition detailsWanted(Session& session, const Criteria& criteria, bool inFileOrder) {
    return criteria.between(outp::tradedate, reached(opitem::tradedate, inFileOrder)) &&
           criteria.range(opitem::goodno, reached(opitem::goodno, inFileOrder)) && criteria.listed(opitem::goodno) &&
           criteria.range(opitem::ctmno, reached(opitem::ctmno, inFileOrder)) && criteria.listed(opitem::ctmno) &&
           criteria.contains(goodsRemark, opitem::rem) && inGroups(session, opitem::dtgno);
}

/// Whether any line is in another currency, which shows the currency column.
bool anyForeign(const WorkTable& lines) {
    return std::ranges::any_of(lines, [](const Row& line) {
        const Decimal rate = line[opitem::exrate];
        return !rate.isZero() && rate != 1;
    });
}

/// Every line held, for the multiplication check, which keeps only the lines beyond the tolerance.
Report checkedDetails(Session& session, const Criteria& criteria) {
    std::vector<ColumnDef> needs{opitem::tradeno, opitem::goodno, opitem::tradedate, opitem::tradeqty, opitem::unit,
                                 opitem::exrate,  goodsUnit,      outp::tax,         opitem::calfun,   opitem::pquan1,
                                 opitem::pquan2,  opitem::pqty1,  opitem::pqty2,     opitem::pqty4};
    WorkTable lines = soldLines(session, criteria,
                                {.wanted = detailsWanted(session, criteria, false),
                                 .slip = {{outp::tax}, {outp::salesno}},
                                 .goods = {{goods::unit, goodsUnit.name}},
                                 .needs = needs});
    // A slip's tax on one of its lines, however its lines are stored, so that the tax column adds up.
    lines.sort({opitem::tradeno});
    lines.keepOnLastOf({opitem::tradeno}, {outp::tax});
    takeGoodsUnits(lines);
    // Of every line, also those that the tolerance leaves out below.
    const QString summary = unitTotals(lines, session.decimals().quantity);
    if (byGoods(criteria))
        lines.sort({opitem::goodno, opitem::tradedate});
    else
        lines.sort({opitem::tradedate});
    lines = checkedFormulas(session.settings, lines, criteria[tolerance]);
    const bool foreign = anyForeign(lines);
    return {.rows = std::move(lines), .variables = {{"lcUnitrem", summary}, {"lForeign", foreign}}};
}

/// What the lines of the period are at a glance, and their quantities by their goods' units.
struct Glance {
    LinesAtAGlance lines;
    std::map<QString, Decimal> byUnit;
};

Glance glanceAt(Session& session, const Criteria& criteria) {
    const bool inFileOrder = coversMuchOf(session, criteria, outp::tradedate, opitem::table, opitem::tradedate);
    const LineQuery lines{.wanted = detailsWanted(session, criteria, inFileOrder),
                          .goods = {{goods::unit, goodsUnit.name}},
                          .needs = {opitem::tradeqty, goodsUnit},
                          .adds = {opitem::tradeqty},
                          .wholeFile = inFileOrder};
    QuantitiesByUnit quantities(stretchesAtOnce());
    Glance glance;
    if (const std::optional<LinesAtAGlance> seen = glanceAtSoldLines(
            session, criteria, lines, [&](int stretch, const LineCells& line) { quantities.add(stretch, line); })) {
        glance.lines = *seen;
        glance.byUnit = quantities.byUnit();
        return glance;
    }
    LineQuery apart = lines;
    apart.wanted = detailsWanted(session, criteria, false);
    apart.needs.push_back(opitem::exrate);
    forEachSoldLine(session, criteria, apart, [&](Row& line) {
        ++glance.lines.count;
        const Decimal exrate = line[opitem::exrate];
        glance.lines.foreign = glance.lines.foreign || (!exrate.isZero() && exrate != 1);
        glance.byUnit[line[goodsUnit]] += line[opitem::tradeqty];
    });
    return glance;
}

/// A slip's tax stays on the last of its listed lines as they are stored, the carried-forward ones after the live,
/// wherever the order puts its other lines, so that the tax column adds up: each reading's slips are asked once which
/// line that is.
class TaxOnLastLine {
public:
    TaxOnLastLine(Condition wanted, const Criteria& criteria)
        : wanted_(std::move(wanted) && openingsLeftOut(opitem::hmark)),
          tables_(criteria.tables(opitem::table, hopitem::table)) {}

    std::pair<RowStream::Complete, RowStream::Complete> completions() const {
        return {[self = *this](Store& store, WorkTable& lines) { self.keep(store, lines, false); },
                [self = *this](Store& store, WorkTable& lines) { self.keep(store, lines, true); }};
    }

private:
    /// The id of the last listed line of each of the slips, of the live lines or those carried forward.
    std::map<QString, RowId> lastLines(Store& store, const QStringList& slips, bool carried) const {
        constexpr auto last = numberColumn("lastline", 20, 0);
        const Query lines = from(carried ? hopitem::table : opitem::table, opitem::table.name);
        std::map<QString, RowId> found;
        store.forEach(lines.select({{opitem::tradeno}, {last, sql::max(lines.idColumn())}})
                          .where(wanted_ && oneOf(opitem::tradeno, slips))
                          .groupBy({opitem::tradeno}, Grouping::byBytes),
                      [&](const Row& slip) { found.emplace(slip[opitem::tradeno], RowId(slip[last].toInt())); });
        return found;
    }

    void keep(Store& store, WorkTable& lines, bool carried) const {
        if (lines.empty() || lines.shape()->find(outp::tax.name) < 0)
            return;
        QSet<QString> seen;
        QStringList slips;
        for (const Row& line : lines)
            if (const QString slip = line[opitem::tradeno]; !seen.contains(slip)) {
                seen.insert(slip);
                slips << slip;
            }
        const std::map<QString, RowId> last = lastLines(store, slips, carried);
        // A live slip whose lines were also carried forward keeps its tax on the last of those.
        const std::map<QString, RowId> later = !carried && std::ranges::find(tables_, &hopitem::table) != tables_.end()
                                                   ? lastLines(store, slips, true)
                                                   : std::map<QString, RowId>{};
        for (Row& line : lines) {
            const QString slip = line[opitem::tradeno];
            const auto found = last.find(slip);
            if (later.contains(slip) || found == last.end() || found->second != line.id())
                line.set(outp::tax, Decimal());
        }
    }

    Condition wanted_;
    std::vector<const TableDef*> tables_; // the live lines, and those carried forward where the criteria take them
};

Report goodsDetails(Session& session, const Criteria& criteria) {
    if (criteria[checksFormulas])
        return checkedDetails(session, criteria);
    const Glance glance = glanceAt(session, criteria);
    const Condition wanted = detailsWanted(session, criteria, false);
    const std::vector<ColumnDef> order =
        byGoods(criteria) ? std::vector<ColumnDef>{opitem::goodno, opitem::tradedate, opitem::tradeno}
                          : std::vector<ColumnDef>{opitem::tradedate, opitem::tradeno};
    const TaxOnLastLine tax(wanted, criteria);
    const std::shared_ptr<RowStream> lines = soldLineStream(
        session, criteria,
        {.wanted = wanted,
         .slip = {{outp::tax}, {outp::salesno}},
         .goods = {{goods::unit, goodsUnit.name}},
         .order = order,
         .needs = {opitem::tradeno, opitem::unit, goodsUnit, outp::tax}},
        [](WorkTable& part) { takeGoodsUnits(part); }, tax.completions());
    return {.variables = {{"lcUnitrem", unitTotals(glance.byUnit, session.decimals().quantity)},
                          {"lForeign", glance.lines.foreign}},
            .stream = chained({lines}, [count = glance.lines.count] { return count; })};
}

ReportKind detailsReport() {
    const auto withFees = [](Entry& at) { return at.session.settings[setting::processingFees]; };
    return {
        .caption = "貨品銷貨明細列印",
        .criteria = rows({
            {range(key(opitem::goodno, "貨品代號 從", refer::goodsItem)
                       .acceptsUnknown()
                       .tip("按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢貨品資料"))},
            {range(outp::tradedate, "銷貨期間 從")},
            {masterdata::customerRange(opitem::ctmno)},
            {customerList(opitem::ctmno)},
            {goodsList(opitem::goodno)},
            {field(goodsRemark, "貨品備註").width(40)},
            {options(sortOrder, "排序", {"貨品+日期", "日期"})},
            {beside(
                {check(checksFormulas, "相乘式檢核表,容錯率%").shownIf(withFees), field(tolerance).shownIf(withFees)})},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = detailsLayout,
        .run = goodsDetails,
    };
}

/// The goods that the category, brand and type chosen take, those of `category` alone where it is given.
Query goodsChosen(const Criteria& criteria, const std::optional<Value>& category = {}) {
    Condition wanted = criteria.equals(goods::kindno) && criteria.equals(goods::model) && criteria.equals(goods::size1);
    if (category)
        wanted &= goods::kindno == *category;
    return from(goods::table).select({goods::goodno}).where(wanted);
}

/// The lines category by category, and in each goods by goods, each category's read by the codes of its goods through
/// the index of the lines' goods. Lines of goods not on file have no category, and come only where nothing narrows
/// the goods.
Report categorySales(Session& session, const Criteria& criteria) {
    const bool anyChosen =
        criteria.isFilled(goods::kindno) || criteria.isFilled(goods::model) || criteria.isFilled(goods::size1);
    std::set<Value> categories;
    if (!anyChosen)
        categories.insert(Value(QString()));
    session.store.forEach(
        from(goods::table)
            .select({goods::kindno})
            .where(criteria.equals(goods::kindno) && criteria.equals(goods::model) && criteria.equals(goods::size1))
            .groupBy({goods::kindno}),
        [&](const Row& row) { categories.insert(row.value(goods::kindno.name)); });
    const auto linesWanted = [&](bool inFileOrder) {
        return criteria.between(outp::tradedate, reached(opitem::tradedate, inFileOrder)) &&
               inGroups(session, opitem::dtgno);
    };
    const LineQuery lines{
        .wanted = linesWanted(false),
        .goods = {{goods::kindno}, {goods::goodname}, {goods::model}, {goods::size1}, {goods::unit, goodsUnit.name}},
        .order = {opitem::goodno, opitem::tradedate}};
    // Counted at once, on several threads over a long period, with the lines of no category.
    const bool inFileOrder = coversMuchOf(session, criteria, outp::tradedate, opitem::table, opitem::tradedate);
    Condition counted = linesWanted(inFileOrder);
    if (anyChosen)
        counted &= criteria.equals(goods::kindno) && criteria.equals(goods::model) && criteria.equals(goods::size1);
    std::vector<int> uncategorised(size_t(stretchesAtOnce()), 0);
    const std::optional<LinesAtAGlance> glance = glanceAtSoldLines(
        session, criteria,
        {.wanted = counted, .goods = {{goods::kindno}}, .needs = {goods::kindno}, .wholeFile = inFileOrder},
        [&](int stretch, const LineCells& line) {
            const int category = line.shape()->find(goods::kindno.name);
            if ((!line.withLine(category) && line.goodsNumber() < 0) || line.text(category).isEmpty())
                uncategorised[size_t(stretch)] += int(line.lines());
        });
    std::function<int()> count;
    if (glance) {
        count = [count = glance->count] { return count; };
        // Seldom are there any: a category that the glance saw empty is not read through.
        if (std::ranges::all_of(uncategorised, [](int lines) { return lines == 0; }))
            categories.erase(Value(QString()));
    }
    std::vector<std::shared_ptr<RowStream>> streams;
    for (const Value& category : categories) {
        LineQuery ofTheCategory = lines;
        const bool blank = category.toText().isEmpty();
        ofTheCategory.wanted &=
            blank && !anyChosen
                ? !oneOf(opitem::goodno, from(goods::table).select({goods::goodno}).where(goods::kindno != ""))
                : oneOf(opitem::goodno, goodsChosen(criteria, category));
        streams.push_back(soldLineStream(session, criteria, ofTheCategory, {}));
    }
    if (streams.empty()) {
        LineQuery none = lines;
        none.wanted = Condition::never();
        streams.push_back(soldLineStream(session, criteria, none, {}));
    }
    return {.stream = chained(std::move(streams), count)};
}

ReportKind categoryReport() {
    return {
        .caption = "貨品銷貨明細列印",
        .criteria = rows({
            {masterdata::categoryBox("貨品類別")},
            {field(goods::model, "廠        牌")},
            {field(goods::size1, "型        號")},
            {range(outp::tradedate, "銷貨期間 從")},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = "rpdayogk",
        .run = categorySales,
    };
}

} // namespace

void registerGoodsDetails(FormRegistry& forms) {
    forms.add("pdayog", detailsReport);
    forms.add("pdayogk", categoryReport);
}

} // namespace qnvex::reports
