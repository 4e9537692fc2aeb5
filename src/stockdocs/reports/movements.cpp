// Reports of what came in and went out during a period.

#include "core/output/gathering.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/goods.h"
#include "schema/tables/mscost.h"
#include "schema/tables/opitem.h"
#include "schema/tables/stock.h"
#include "schema/tables/tran.h"
#include "schema/tables/tritem.h"
#include "stockdocs/costing/closing.h"
#include "stockdocs/goods_rows.h"
#include "stockdocs/refusals.h"
#include "stockdocs/reports/reports.h"
#include "stockdocs/reports/stock_rows.h"
#include "stockdocs/shared/criteria.h"

namespace qnvex::stockdocs {
namespace {

namespace moved = trade::moved;

// A column of the criteria alone, with no table behind it: the form writes its value under this
// name and goodsMovements reads both ends back, the start by criteria[period] and the end by
// criteria.end(period).
constexpr auto period = dateColumn("period");
constexpr auto continuous = logicalColumn("continuous");
constexpr auto withCosts = logicalColumn("withcosts");
constexpr auto withKindTotals = logicalColumn("kindtotals");
// 1 sorts the transfers by goods code first, and every other value by date first.
constexpr auto transferOrder = integerColumn("order");

/// Gives each row its item's totals by kind of movement, as one text.
void writeKindTotals(WorkTable& rows, int decimals) {
    // Figures are padded with blanks so that the kinds stand in even columns: "12.50" gets eight
    // more. A figure longer than this is not cut.
    constexpr int figureWidth = 13;
    QHash<QString, QString> texts;
    // The totals come by item and kind, and each is added to the text of its item, which starts
    // out empty. An opening row has a kind of its own, so the stock brought forward is listed
    // among the kinds.
    for (const Row& total : rows.totals({moved::goodno, moved::gmark2}, {moved::tradeqty}))
        texts[total[moved::goodno]] +=
            total[moved::gmark2] + ": " + total[moved::tradeqty].toFixed(decimals).leftJustified(figureWidth);
    // All rows of an item get the same text. The totals are also complete when the report is
    // streamed, as byGoodsParts keeps the rows of one goods code within one part.
    for (Row& row : rows)
        row.set(opitem::rem1, texts[row[moved::goodno]]);
}

Report goodsMovements(Session& session, const Criteria& criteria) {
    trade::MovementFilter filter = goodsFilter(criteria);
    // One end of the goods range is enough; only a range open at both ends is refused.
    if (filter.fromGoods.isEmpty() && filter.toGoods.isEmpty())
        throw Refusal(refusals::goodsCodeMissing);
    // The form asks for a single warehouse, which serves as both ends of the range.
    filter.fromWarehouse = filter.toWarehouse = criteria[stock::stno];
    filter.from = criteria[period];
    filter.until = criteria.end(period);
    filter.history = criteria.historyTicked();
    const QString month = criteria[mscost::monthno].trimmed();
    // What is written beside the movements of a goods item needs no other item's.
    const std::shared_ptr<const GoodsRows> closed =
        criteria[withCosts] ? std::make_shared<const GoodsRows>(session.store.fetch(linesOfMonth(month))) : nullptr;
    // -1 stands for no totals by kind, which finish tells by the sign, since 0 decimals is a valid
    // setting.
    const int decimals = criteria[withKindTotals] ? session.decimals().quantity : -1;
    // Captures by value, because a stream runs this for each part after goodsMovements has
    // returned. The shared pointer keeps the month's costs alive until then.
    const RowStream::Finish finish = [closed, decimals](WorkTable& rows) {
        if (closed)
            for (Row& row : rows)
                row.set(opitem::cost, (*closed)[row[moved::goodno]][mscost::saleprice]);
        if (decimals >= 0)
            writeKindTotals(rows, decimals);
    };
    // Filled before the two ways of reading part, so that a streamed report and one read whole
    // carry the same variables.
    Report report{.variables = {{"xbeginno", *filter.from},
                                {"xendno", *filter.until},
                                {"lcBgoodno", filter.fromGoods},
                                {"lcEgoodno", filter.toGoods},
                                {"lcStockno", filter.fromWarehouse},
                                {"lcMonthno", month},
                                {"lKindtotal", criteria[withKindTotals]}}};
    // Many goods items' movements are read a few items at a time as the pages are laid out.
    if ((report.stream = movementsWithOpeningsStream(session, filter, finish)))
        return report;
    // Reached when no stream was made: a linked manufacturing or repair setting, too few goods, or
    // nothing found. Parts begin at the 1st, 41st and 141st code on file, so a range of 140 codes
    // or fewer makes under three parts and is read whole here.
    WorkTable rows = movementsWithOpenings(session, filter);
    // Tested before the rows that move nothing are removed. Nothing at all is refused, while
    // movements of quantity zero alone give a report without rows, which printsEmpty allows.
    if (rows.empty())
        throw Refusal(refusals::noSuchData, BoxKind::stop);
    // Comes before finish, as in the streamed parts, so a kind whose rows are all zero gets no
    // entry in the totals text.
    rows.removeIf([](const Row& row) { return row[moved::tradeqty].isZero(); });
    finish(rows);
    report.rows = std::move(rows);
    return report;
}

// The two suffixes combine into four layout names: both boxes ticked give "rpgio2c", costs alone
// "rpgioc".
QString movementLayout(Session&, const Criteria& criteria) {
    return QString("rpgio") + (criteria[continuous] ? "2" : "") + (criteria[withCosts] ? "c" : "");
}

ReportKind movementReport() {
    Range dates = range(period, "查詢期間 從", Prefill::today);
    // Takes the prefilled date away from the start of the period only; the end keeps its own.
    dates.from.firstValue = {};
    return {
        .caption = "貨品進出狀況列印",
        .criteria = rows({
            {goodsRange()},
            {masterdata::goodsList(goods::goodno)},
            {dates},
            {beside({combo(stock::stno, "庫        別", refer::warehouses), historyBox()})},
            {beside({field(mscost::monthno, "月結月份"), check(withCosts, "印月結成本")})},
            {beside({check(continuous, "連續列印").onChange([](Entry& at) { at.form.set(withKindTotals, false); }),
                     check(withKindTotals, "類別加總").shownIf([](Entry& at) { return !at.row[continuous]; })})},
        }),
        .layout = movementLayout,
        .run = goodsMovements,
        .printsEmpty = true,
    };
}

Report transfersOfPeriod(Session& session, const Criteria& criteria) {
    using namespace tritem;
    // The date criterion is kept under the column of tran but tested against the date of the
    // transfer line itself.
    Condition wanted = criteria.range(stno) && criteria.range(istno) && criteria.range(tran::tradedate, tradedate);
    // A blank field adds no condition. A filled one must equal the whole column, not just a part
    // of it.
    for (const auto& column : {desc2, lotno})
        if (const QString typed = criteria[column].trimmed(); !typed.isEmpty())
            wanted &= column == typed;
    // Both orders use the same three columns, so lines that tie on the first are still sorted by
    // the other two.
    const std::vector<ColumnDef> order = criteria[transferOrder] == 1
                                             ? std::vector<ColumnDef>{goodno, tradedate, tradeno}
                                             : std::vector<ColumnDef>{tradedate, tradeno, goodno};
    // Either table is read under the plain table's name, so that the one condition fits the live
    // lines and those carried forward.
    const auto transfers = [&](Filed filed) { return from(filedIn(table, filed), table.name).where(wanted); };
    return {.rows =
                gatherRows(session.store, criteria, transfers(Filed::live), transfers(Filed::carriedForward), order),
            .variables = {{"lnOrder", criteria[transferOrder]}}};
}

// transfersOfPeriod returns its rows without testing for none; whenEmpty supplies the message for
// that case.
ReportKind transferReport() {
    return {
        .caption = "期間調撥明細列印",
        .criteria = rows({
            {range(tritem::stno, "調出庫別 從", refer::warehouse)},
            {range(tritem::istno, "調入庫別 從", refer::warehouse)},
            {range(tran::tradedate, "調撥期間 從")},
            {field(tritem::desc2, "說明條件")},
            {field(tritem::lotno, "批號條件")},
            {beside({options(transferOrder, "排序方式", {"依貨號", "依日期"}), historyBox()})},
        }),
        .layout = "rpdstno",
        .run = transfersOfPeriod,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace

void registerMovementReports(FormRegistry& forms) {
    forms.add("pgio", movementReport);
    forms.add("pdstno", transferReport);
}

} // namespace qnvex::stockdocs
