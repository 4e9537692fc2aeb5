// 專案貨品統計分析: how much of each goods item each project sold, took back and received over a period.

#include "reports/projects/charged.h"
#include "reports/projects/kinds.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"

namespace qnvex::reports::projects {
namespace {

constexpr auto goodsItem = textColumn("goodno", 20);
constexpr auto soldQuantity = asTotal(numberColumn("salesqty", 15, 3));
constexpr auto sold = asTotal(numberColumn("salesamt", 15, 4));
constexpr auto returnedQuantity = asTotal(numberColumn("backqty", 15, 3));
constexpr auto returned = asTotal(numberColumn("backamt", 15, 4));
constexpr auto receivedQuantity = asTotal(numberColumn("inpqty", 15, 3));
constexpr auto received = asTotal(numberColumn("inpamt", 15, 4));

Report projectGoods(Session& session, const Criteria& criteria) {
    WorkTable rows({project, goodsItem, soldQuantity, sold, returnedQuantity, returned, receivedQuantity, received});
    RowsByProject rowFor(rows, goodsItem);
    const std::vector<ColumnDef> keys{project, opitem::goodno};
    const std::vector<ColumnDef> sums{opitem::tradeqty, opitem::saleprice};
    // The lines' amounts as the profit reports count them; a return's come negative. The rows are the report's own,
    // so of each total only its keys and sums are read.
    const auto linesOf = [&](bool returns) {
        ProfitQuery lines = projectLines(session, criteria, returns);
        lines.ownRows = true;
        lines.sales.needs = keys;
        if (lines.returns)
            lines.returns->needs = {project, obitem::goodno};
        return lines;
    };
    Transaction reading(session.store, Transaction::Mode::read);
    for (const Row& line : profitTotals(session, criteria, linesOf(false), keys, sums))
        rowFor(line[project], line[opitem::goodno])
            .set(soldQuantity, line[opitem::tradeqty])
            .set(sold, line[opitem::saleprice]);
    for (const Row& line : returnTotals(session, criteria, linesOf(true), keys, sums))
        rowFor(line[project], line[opitem::goodno])
            .set(returnedQuantity, -line[opitem::tradeqty])
            .set(returned, -line[opitem::saleprice]);
    for (const auto& [key, figures] : receivedByGoods(session, criteria))
        rowFor(key.first, key.second).set(receivedQuantity, figures.first).set(received, figures.second);
    reading.commit();
    rows.sort({project, goodsItem});
    return {.rows = std::move(rows), .variables = {{"cTaxnote", taxNote(session)}}};
}

} // namespace

ReportKind goodsReport() {
    return periodReport("專案貨品統計分析", "單據日期 從", "rpcasegood", projectGoods);
}

} // namespace qnvex::reports::projects
