// 專案金額統計分析: what the documents of each kind charged to each project came to over a period, a column a kind.

#include "reports/projects/charged.h"
#include "reports/projects/kinds.h"

namespace qnvex::reports::projects {
namespace {

struct KindColumn {
    Charge kind;
    ColumnDef column;
};

const std::vector<KindColumn> kindColumns = {
    {Charge::orders, numberColumn("salcamt", 15, 4)},        {Charge::sales, numberColumn("outpamt", 15, 4)},
    {Charge::returns, numberColumn("backamt", 15, 4)},       {Charge::receipts, numberColumn("cashinamt", 15, 4)},
    {Charge::requisitions, numberColumn("prepoamt", 15, 4)}, {Charge::purchaseOrders, numberColumn("poamt", 15, 4)},
    {Charge::receiving, numberColumn("inpamt", 15, 4)},      {Charge::purchaseReturns, numberColumn("inbamt", 15, 4)},
    {Charge::payments, numberColumn("cashoutamt", 15, 4)},
};

Report projectAmounts(Session& session, const Criteria& criteria) {
    std::vector<ColumnDef> columns{project};
    for (const KindColumn& kind : kindColumns)
        columns.push_back(kind.column);
    WorkTable rows(columns);
    RowsByProject rowFor(rows);
    // Every kind as the store held it at one moment.
    Transaction reading(session.store, Transaction::Mode::read);
    for (const KindColumn& kind : kindColumns)
        for (const auto& [code, amount] : chargedAmounts(session, criteria, kind.kind))
            rowFor(code).set(kind.column, amount);
    reading.commit();
    rows.sort({project});
    return {.rows = std::move(rows), .variables = {{"cTaxnote", taxNote(session)}}};
}

} // namespace

ReportKind amountsReport() {
    return periodReport("專案金額統計分析", "單據日期 從", "rpcasedayx", projectAmounts);
}

} // namespace qnvex::reports::projects
