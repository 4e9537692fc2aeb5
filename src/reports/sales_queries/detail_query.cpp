// Sales lines chosen by period, customer, goods, salesperson, accounts month, category, main supplier and warehouse.

#include "masterdata/goods/fields.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/by_project.h"
#include "masterdata/shared/choosers.h"
#include "reports/sales_queries/kinds.h"
#include "reports/shared/sales_lines.h"
#include "schema/tables/goods.h"
#include "schema/tables/kind.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/sup.h"

namespace qnvex::reports::queries {
namespace {

constexpr auto byWarehouse = logicalColumn("bystock");
constexpr auto byGoods = logicalColumn("bygoods");
constexpr auto invoiceNumber = textColumn("recpno1", 10);
/// Without the supplier query, so that a right-click in the end box copies the start.
constexpr Reference mainSuppliers{sup::supno, "seeksup"};

bool isFilled(const Criteria& criteria, const ColumnDef& column) {
    return !criteria.entries().value(column.name).toText().trimmed().isEmpty() ||
           !criteria.entries().value(rangeEnd(column).name).toText().trimmed().isEmpty();
}

/// Whether the range of accounts months chooses few of the slips: the list of this month's opens so, over a period
/// of many months.
bool fewSlipsOfTheMonths(Session& session, const Criteria& criteria) {
    if (!criteria.isFilled(outp::monthsec) || criteria.end(outp::monthsec).isEmpty())
        return false;
    const qint64 chosen = session.store.count(from(outp::table).where(criteria.between(outp::monthsec)));
    return chosen * 4 < session.store.count(from(outp::table));
}

/// Whether a line's rate is of another currency, as the list's currency column shows it.
bool inOtherCurrency(const Row& line) {
    const Decimal rate = line[opitem::exrate];
    return !rate.isZero() && rate != 1;
}

/// Each slip's figures stay on the last of its lines as they are listed, so that the columns add up to the slips'.
void slipFiguresOnLastLine(WorkTable& lines) {
    lines.keepOnLastOf({opitem::tradeno}, {outp::tax, outp::amount, outp::tamount});
}

/// The lines that the criteria take, whatever their period, with the columns that the list prints of their slips;
/// `suppliers` is the condition on the goods' main supplier, where one is asked.
LineQuery linesListed(Session& session, const Criteria& criteria, const Condition& suppliers) {
    LineQuery query{
        .wanted = criteria.chosen(opitem::goodno) && criteria.chosen(opitem::ctmno) && criteria.range(outp::salesno) &&
                  criteria.between(outp::monthsec) && criteria.between(outp::stno) &&
                  criteria.oneOrRange(outp::caseno) && inGroups(session, opitem::dtgno),
        .slip = {{outp::tax},
                 {outp::salesno},
                 {outp::stno},
                 {outp::remark},
                 {outp::recpno, invoiceNumber.name},
                 {outp::amount},
                 {outp::tamount},
                 {outp::caseno}},
        .needs = {opitem::tradeno, opitem::goodno, opitem::btype, opitem::exrate, outp::stno, outp::tax, outp::amount,
                  outp::tamount},
    };
    // The goods' main supplier, blank for a code that the goods master lacks, as a line reads its goods item.
    const bool bySupplier = isFilled(criteria, goods::supno) || !criteria.codes(goods::supno).isEmpty();
    if (const Condition ofSuppliers = bySupplier ? suppliers && criteria.listed(goods::supno) : Condition();
        !ofSuppliers.isAlways()) {
        query.wanted &= ofSuppliers;
        query.goods.push_back({goods::supno});
    }
    if (const QString category = criteria[goods::kindno].trimmed(); !category.isEmpty()) {
        query.wanted &= goods::kindno == category;
        query.goods.push_back({goods::kindno});
    }
    return query;
}

/// A list by project in the order of the days: the lines a part at a time, each part with every line of its slips.
std::shared_ptr<RowStream> linesByDay(Session& session, const Criteria& criteria) {
    LineQuery query = linesListed(session, criteria, criteria.between(goods::supno));
    query.wanted &= criteria.between(outp::tradedate, Term(opitem::tradedate));
    query.order = {opitem::tradedate, opitem::tradeno, opitem::btype};
    return soldLineStream(session, criteria, query, slipFiguresOnLastLine);
}

Report detailLines(Session& session, const Criteria& criteria) {
    // The list by project finds the lines of a long period through its projects' slips, in the order in which the
    // slips give them; so does a list of a few accounts months through their slips.
    Transaction reading(session.store, Transaction::Mode::read);
    const bool byProject = masterdata::isByProject(criteria, outp::caseno);
    const bool throughSlips =
        (byProject && coversMuchOf(session, criteria, outp::tradedate, opitem::table, opitem::tradedate)) ||
        fewSlipsOfTheMonths(session, criteria);
    const bool byDay = !criteria[byWarehouse] && !criteria[byGoods];
    // A list by project in the order of the days comes a part at a time from a store that brings rows dearly: a glance
    // through its projects' slips tells how many lines it has and whether any is in another currency, which shows the
    // currency column. The file gives them all quicker in its own order, on several threads, than a part at a time.
    if (byProject && byDay && !session.store.bringsRowsCheaply()) {
        LineQuery glanced = linesListed(session, criteria,
                                        criteria.end(goods::supno).isEmpty()
                                            ? criteria.between(goods::supno)
                                            : codeRange(session, criteria, goods::supno, goods::supno, false));
        glanced.wanted &= criteria.between(outp::tradedate, reached(opitem::tradedate, throughSlips));
        glanced.slip.clear();
        glanced.needs.clear();
        glanced.wholeFile = glanced.throughSlips = throughSlips;
        const std::optional<LinesAtAGlance> glance = glanceAtSoldLines(session, criteria, glanced);
        const bool foreign =
            glance ? glance->foreign
                   : anySoldLine(session, criteria,
                                 {.wanted = glanced.wanted && opitem::exrate != 0 && opitem::exrate != 1});
        reading.commit();
        const std::shared_ptr<RowStream> lines = linesByDay(session, criteria);
        return {.variables = {{"lForeign", foreign}},
                .stream = glance ? chained({lines}, [count = glance->count] { return count; }) : lines};
    }
    LineQuery query = linesListed(session, criteria, criteria.between(goods::supno));
    query.wanted &= criteria.between(outp::tradedate, reached(opitem::tradedate, throughSlips));
    query.order = {opitem::tradedate};
    query.anyOrder = query.wholeFile = query.throughSlips = throughSlips;
    WorkTable lines = soldLinesReadInPlace(session, criteria, query);
    reading.commit();
    std::vector<SortKey> order{opitem::tradedate, opitem::tradeno, opitem::btype};
    if (criteria[byWarehouse])
        order.insert(order.begin(), outp::stno);
    else if (criteria[byGoods])
        order.insert(order.begin(), opitem::goodno);
    lines.sort(order);
    slipFiguresOnLastLine(lines);
    const bool foreign = std::ranges::any_of(lines, inOtherCurrency);
    return {.rows = std::move(lines), .variables = {{"lForeign", foreign}}};
}

Field sortBox(const ColumnDef& column, const QString& caption, const ColumnDef& other) {
    return check(column, caption).onChange([other, column](Entry& at) {
        if (at.row.value(column.name).toBool())
            at.form.set(other, false);
    });
}

} // namespace

ReportKind detailQuery(MonthsShown months) {
    Range goodsCodes = masterdata::goodsRange(opitem::goodno);
    goodsCodes.from = std::move(goodsCodes.from).acceptsUnknown();
    goodsCodes.to = std::move(goodsCodes.to).acceptsUnknown();
    Range accountsMonths = monthRange(outp::monthsec, "帳款月份 從");
    if (months == MonthsShown::all)
        accountsMonths.from.firstValue = accountsMonths.to.firstValue = {};
    return {
        .caption = "銷貨明細查詢表",
        .criteria = rows({
            {range(outp::tradedate, "銷貨期間 從")},
            {masterdata::customerRange(opitem::ctmno)},
            {goodsCodes},
            {upToGreatest(outp::salesno, "業務代號 從", refer::salesperson)},
            {accountsMonths},
            {combo(goods::kindno, "貨品類別",
                   listOf(from(kind::table).select({kind::kindno}).orderBy({kind::kindno})))},
            {upToGreatest(goods::supno, "主供應商 從", mainSuppliers)},
            {upToGreatest(outp::stno, "庫別代號 從", refer::warehouse)},
            {beside({sortBox(byWarehouse, "庫別排序", byGoods), sortBox(byGoods, "貨品排序", byWarehouse)})},
            {masterdata::supplierList(goods::supno)},
            {masterdata::customerList(opitem::ctmno)},
            {masterdata::goodsList(opitem::goodno)},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = "rpdayoa",
        .run = detailLines,
    };
}

ReportKind projectSales() {
    // Over every month, as its sales period is: a project's sales span months.
    return masterdata::byProject(detailQuery(MonthsShown::all), outp::caseno, "專案銷貨明細報表",
                                 {{"rpdayoa", "rpcasedayoa"}}, masterdata::Runs::eachProject, linesByDay);
}

} // namespace qnvex::reports::queries
