// 專案業務金額分析: what each salesperson sold to each project over a period, returns taken off.

#include "reports/projects/charged.h"
#include "reports/projects/kinds.h"
#include "reports/shared/ranking.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/amounts/analysis.h"

namespace qnvex::reports::projects {
namespace {

constexpr auto salesperson = textColumn("salesno", 10);
// Counts sales slips; a return leaves it as it was.
constexpr auto slips = integerColumn("slips");
constexpr auto sold = numberColumn("salesamt", 15, 4);
// Added up without turning its sign, since `net` subtracts it.
constexpr auto returned = numberColumn("backamt", 15, 4);
constexpr auto net = numberColumn("netamt", 15, 4);
/// The salesperson's part of the project's net sales, in percent.
constexpr auto share = numberColumn("pshare", 7, 2);

Report projectSalespeople(Session& session, const Criteria& criteria) {
    const SlipQuery sales{
        .wanted = charged(criteria, outp::caseno, outp::tradedate) && inGroups(session, outp::dtgno),
        .columns = {outp::caseno, outp::salesno, outp::amount, outp::tamount, outp::exrate, outp::taxmark}};
    const SlipQuery returns{.wanted = charged(criteria, outback::caseno, outback::tradedate) &&
                                      inGroups(session, outback::dtgno),
                            .columns = {outback::caseno, outback::salesno, outback::amount, outback::tamount,
                                        outback::exrate, outback::taxmark}};
    const int decimals = session.decimals().amount;
    const trade::AnalysisTax tax = trade::AnalysisTax::ofSlips(session.settings);
    WorkTable rows({project, salesperson, slips, sold, returned, net, share});
    // Salesperson is the second key, so a project gets one row for each salesperson who has a slip
    // for it.
    RowsByProject rowFor(rows, salesperson);
    // Cells are fetched by column name, which lets one lambda serve slips of both tables; the two
    // must go on naming these columns alike.
    const auto add = [&](const Row& slip, bool isReturn) {
        Row& row = rowFor(slip.value(project.name).toText(), slip.value(salesperson.name).toText());
        // The `false` keeps a return's amount from being negated, because it goes to a column of
        // its own. Sales of 1000 and returns of 200 give a net of 800; a negated return would make
        // it 1200.
        const Decimal amount = rankedSlipAmount(slip, false, tax, decimals);
        if (isReturn)
            row.set(returned, row[returned] + amount);
        else
            row.set(slips, row[slips] + 1).set(sold, row[sold] + amount);
    };
    // Sales and returns are read in one transaction, so that the net compares figures of the same
    // moment.
    Transaction reading(session.store, Transaction::Mode::read);
    for (const Row& slip : salesSlips(session, criteria, sales))
        add(slip, false);
    for (const Row& slip : returnSlips(session, criteria, returns))
        add(slip, true);
    reading.commit();

    // Two passes are needed: a share can be worked out once every row's net is in its project's
    // total.
    std::map<QString, Decimal> ofProject;
    for (Row& row : rows) {
        row.set(net, row[sold] - row[returned]);
        ofProject[row[project]] += row[net];
    }
    // Nets of 800 and 200 in one project give 80.00 and 20.00. Each share is rounded by itself, so
    // three equal ones show 33.33 and add up to 99.99.
    for (Row& row : rows)
        row.set(share, percentOf(row[net], ofProject[row[project]]).rounded(2));
    rows.sort({project, salesperson});
    return {.rows = std::move(rows), .variables = {{"cTaxnote", taxNote(session)}}};
}

} // namespace

ReportKind salespeopleReport() {
    return periodReport("專案業務金額分析", "銷貨期間 從", "rpcasesales", projectSalespeople);
}

} // namespace qnvex::reports::projects
