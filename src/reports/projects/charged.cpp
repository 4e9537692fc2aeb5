/*
 * Turns a report's criteria into queries on the store and adds up what comes back, keyed by
 * project or by project and goods item. A sum takes a small builder that makes the query for one
 * filing, has it run for the filings the criteria ask for, and adds the rows into a map, so a
 * project without documents has no entry. The range of projects and the period come into these
 * queries through one shared condition. The sales and return lines are only described here and are
 * run by the caller's profit totals. Reports then place the sums in rows found again by key.
 */
#include "reports/projects/charged.h"

#include "core/output/gathering.h"
#include "core/settings/printing.h"
#include "masterdata/references.h"
#include "reports/rankings/received_lines.h"
#include "reports/shared/ranking.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashout.h"
#include "schema/tables/goods.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/po.h"
#include "schema/tables/prepo.h"
#include "schema/tables/salc.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemp.h"
#include "trade/amounts/analysis.h"
#include "trade/refusals.h"

namespace qnvex::reports::projects {
namespace {

/// The criteria's period, whichever document it chooses.
constexpr auto period = dateColumn("tradedate");

/// Where a kind keeps its headers, whether some are carried forward, and its date; its rows are read under the sales
/// slip's name, whose columns they share.
struct ChargedTable {
    const TableDef& live;
    // False keeps the reading to the live table, whatever filings the criteria ask for.
    bool carriedForward;
    ColumnDef date;
    // True takes the header's totpay at its rate as the amount, in place of the slip's amount, tax
    // and tax mark.
    bool writesOff = false;
};

ChargedTable tableOf(Charge kind) {
    switch (kind) {
    case Charge::orders:
        return {salc::table, false, salc::datadate};
    case Charge::sales:
        return {outp::table, true, outp::tradedate};
    case Charge::returns:
        return {outback::table, true, outback::tradedate};
    case Charge::receipts:
        return {cashin::table, true, cashin::datadate, true};
    case Charge::requisitions:
        return {prepo::table, false, prepo::datadate};
    case Charge::purchaseOrders:
        return {po::table, false, po::datadate};
    case Charge::receiving:
        return {inp::table, true, inp::tradedate};
    case Charge::purchaseReturns:
        return {inpback::table, true, inpback::tradedate};
    case Charge::payments:
        return {cashout::table, true, cashout::datadate, true};
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new kind is left out.
    throw std::logic_error("no such kind of document");
}

} // namespace

ReportKind periodReport(const QString& caption, const QString& periodCaption, const QString& layout,
                        std::function<Report(Session&, const Criteria&)> run) {
    // The layout is captured by value because the form calls the lambda after this function has
    // returned and its parameter is gone.
    return {
        .caption = caption,
        .criteria = rows({
            {range(project, "專案代號 從", refer::project)},
            {range(period, periodCaption, Prefill::nothing)},
            {beside({historyBox(), dataGroupBox()})},
        }),
        .layout = [layout](Session&, const Criteria&) { return layout; },
        .run = std::move(run),
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

Condition charged(const Criteria& criteria, const Term& caseno, const Term& date) {
    return criteria.oneOrRange(project, caseno) && criteria.range(period, date);
}

std::map<QString, Decimal> chargedAmounts(Session& session, const Criteria& criteria, Charge kind) {
    const ChargedTable table = tableOf(kind);
    const Name as = outp::table.name;
    // The query gives the headers the sales slip's name, so the date column must carry that name
    // too. For receipts, cashin's datadate is asked as outp's datadate; left under cashin, it
    // would name a table the query does not have.
    ColumnDef date = table.date;
    date.table = as;
    const auto of = [&](Filed filed) {
        const TableDef& headers = filedIn(table.live, filed);
        Condition wanted = charged(criteria, outp::caseno, date);
        // Whether a condition applies is asked of the very table being read, live or carried
        // forward, since naming a column it lacks would make the query fail.
        if (headers.column(outp::hmark.name))
            wanted &= openingsLeftOut(outp::hmark);
        if (headers.column(outp::dtgno.name))
            wanted &= inGroups(session, outp::dtgno);
        std::vector<Selected> read{outp::caseno, outp::exrate};
        if (table.writesOff)
            read.emplace_back(in(as, cashin::totpay));
        else
            read.insert(read.end(), {outp::amount, outp::tamount, outp::taxmark});
        return from(headers, as).select(read).where(wanted);
    };
    std::vector<Filed> filings = criteria.filings();
    // Replaces the criteria's filings, so a kind with no carried-forward table is never looked up
    // in one.
    if (!table.carriedForward)
        filings = {Filed::live};
    const WorkTable rows = gatherRows(session.store, filings, of, {});
    const int decimals = session.decimals().amount;
    const trade::AnalysisTax tax = trade::AnalysisTax::ofSlips(session.settings);
    std::map<QString, Decimal> amounts;
    // Each document is rounded before it is added, so the total agrees with the rounded documents.
    // With no decimals, two write-offs of 10.4 come to 10 + 10 = 20, where rounding their sum of
    // 20.8 would give 21.
    for (const Row& row : rows)
        amounts[row[outp::caseno]] += table.writesOff
                                          ? (row[in(as, cashin::totpay)] * trade::rateOf(row)).rounded(decimals)
                                          : rankedSlipAmount(row, false, tax, decimals);
    return amounts;
}

ProfitQuery projectLines(Session& session, const Criteria& criteria, bool returns) {
    // The lines of a long period are found through their projects' slips, those of a short one by their dates.
    const auto linesOf = [&](const TableDef& lines, const ColumnDef& date, const ColumnDef& caseno,
                             const ColumnDef& dtgno) {
        const bool throughSlips = coversMuchOf(session.store, lines, date, criteria[period], criteria.end(period));
        // A range of projects is asked as the few that the slips hold and it leaves out: compared in Big5 order, it
        // left a server's planner expecting a few of the slips, and joining each line to its slip and goods item.
        const Condition projects = criteria.entries().has(rangeEnd(project).name)
                                       ? codeRange(session, criteria, project, caseno, false) && Term(caseno) != ""
                                       : criteria.oneOrRange(project, caseno);
        // The slip's project is brought along under the report's own column name, so sales and
        // return lines can both be grouped by it although their slips are different tables. The
        // order is left open, so a caller that needs one sorts its own rows.
        return LineQuery{.wanted = projects && criteria.range(period, reached(date, throughSlips)) &&
                                   inGroups(session, dtgno),
                         .slip = {{caseno, project.name}},
                         .anyOrder = true,
                         .wholeFile = throughSlips,
                         .throughSlips = throughSlips};
    };
    ProfitQuery query{.sales = linesOf(opitem::table, opitem::tradedate, outp::caseno, opitem::dtgno),
                      .returnCosting = {.zeroAtGoodsCost = true}};
    // Without returns this part stays unset, and callers test it before they add to it.
    if (returns)
        query.returns = linesOf(obitem::table, obitem::tradedate, outback::caseno, obitem::dtgno);
    return query;
}

std::map<std::pair<QString, QString>, std::pair<Decimal, Decimal>> receivedByGoods(Session& session,
                                                                                   const Criteria& criteria) {
    // Serves twice: to tell each slip's project, and as the subquery that chooses the lines. Both
    // therefore follow the same condition.
    const auto slipsOf = [&](Filed filed) {
        return from(filedIn(inp::table, filed), inp::table.name)
            .select({inp::tradeno, inp::caseno})
            .where(charged(criteria, inp::caseno, inp::tradedate));
    };
    // The lines are found through their slips' numbers: joined to their slips, every line would be read.
    const auto linesOf = [&](Filed filed) {
        // Lines and slips are taken from the same filing, so a carried-forward line is matched
        // only with carried-forward slips.
        return from(filedIn(ipitem::table, filed), ipitem::table.name)
            .select({ipitem::tradeno, ipitem::goodno, ipitem::tradeqty, ipitem::saleprice, ipitem::exrate})
            .where(oneOf(ipitem::tradeno, slipsOf(filed).select({inp::tradeno})) && openingsLeftOut(ipitem::hmark));
    };
    std::map<std::pair<QString, QString>, std::pair<Decimal, Decimal>> received;
    if (!session.store.bringsRowsCheaply()) {
        // A store that brings rows dearly adds up each project's goods itself, each line's amount as it counts.
        constexpr auto quantity = numberColumn("_quantity");
        constexpr auto amount = numberColumn("_amount");
        // The amount summed here in the store is the counterpart of receivedAmount in the path
        // below. The two must change together, or a project's total would depend on which store
        // holds it.
        const auto totalsOf = [&](Filed filed) {
            return from(filedIn(ipitem::table, filed), ipitem::table.name)
                .join(filedIn(inp::table, filed), inp::tradeno == ipitem::tradeno, inp::table.name)
                .select({inp::caseno,
                         ipitem::goodno,
                         {quantity, sql::sum(ipitem::tradeqty)},
                         {amount, sql::sum(receivedAmountTerm(session))}})
                .where(charged(criteria, inp::caseno, inp::tradedate) && openingsLeftOut(ipitem::hmark))
                .groupBy({inp::caseno, ipitem::goodno}, Grouping::byBytes)
                .inAnyOrder();
        };
        Transaction reading(session.store, Transaction::Mode::read);
        for (const Filed filed : criteria.filings())
            session.store.forEach(totalsOf(filed), [&](const Row& total) {
                // A pair of project and goods item comes once from each filing, so the totals are
                // added and not assigned: 5 live and 3 carried forward make 8.
                auto& [quantities, amounts] = received[{total[inp::caseno], total[ipitem::goodno]}];
                quantities += total[quantity];
                amounts += total[amount];
            });
        reading.commit();
        return received;
    }
    // Slips and lines are read in one transaction, so that a line's slip is among those read. The
    // goods report already holds a reading transaction when it calls this, so this one is nested
    // in it.
    Transaction reading(session.store, Transaction::Mode::read);
    std::map<QString, QString> projectOf;
    for (const Row& slip : gatherRows(session.store, criteria, slipsOf, {}))
        projectOf.emplace(slip[inp::tradeno], slip[inp::caseno]);
    const WorkTable lines = gatherRows(session.store, criteria, linesOf, {});
    // The rows are already gathered in memory, so the reading can end before they are added up.
    reading.commit();
    for (const Row& line : lines) {
        // The lookup would quietly make an empty project for an unknown slip number. It relies on
        // the lines having been chosen by the numbers of these same slips.
        auto& [quantity, amount] = received[{projectOf[line[ipitem::tradeno]], line[ipitem::goodno]}];
        quantity += line[ipitem::tradeqty];
        amount += receivedAmount(session, line);
    }
    return received;
}

std::map<QString, Decimal> issuedCost(Session& session, const Criteria& criteria) {
    const auto of = [&](Filed filed) {
        // A line without its header is dropped, having no project to be charged to, while one
        // whose goods item is gone still counts. The goods' cost is selected under a name of its
        // own because the line has a cost column too.
        return from(filedIn(smpitemp::table, filed), smpitemp::table.name)
            .join(filedIn(smop::table, filed), smop::smopno == smpitemp::smopno, smop::table.name)
            .leftJoin(goods::table, goods::goodno == smpitemp::goodno)
            .select({smop::caseno, smpitemp::tradeqty, smpitemp::cost, {goodsCost, goods::cost}})
            .where(charged(criteria, smop::caseno, smop::datadate));
    };
    const bool fillsZeroCosts = session.settings[setting::zeroCostTakesAverage];
    const trade::AnalysisTax tax = trade::AnalysisTax::of(session.settings);
    const int decimals = session.decimals().amount;
    std::map<QString, Decimal> issued;
    for (const Row& line : gatherRows(session.store, criteria, of, {})) {
        const Decimal own = line[smpitemp::cost];
        // Only a cost of exactly zero is replaced, and only under the setting. A line of 3 with no
        // cost of its own and a goods cost of 12.5 counts as 3 at 12.5, or 37.5 before tax and
        // rounding; without the setting it counts as 0.
        const trade::AnalysedLine material{.quantity = line[smpitemp::tradeqty],
                                           .cost = own.isZero() && fillsZeroCosts ? line[goodsCost] : own,
                                           .costInHome = true};
        issued[line[smop::caseno]] += trade::analysedAmounts(material, tax, decimals).cost;
    }
    return issued;
}

Row& RowsByProject::operator()(const QString& code, const QString& other) {
    // The size before appending is the index the new row will get: with two rows present, a new
    // key is given 2. A known key keeps its old index and nothing is appended. Indexes hold only
    // while the rows keep their places, so the table must be sorted after the last call.
    const auto [place, added] = rowOf_.emplace(std::pair{code, other}, rows_.size());
    if (added) {
        Row& row = rows_.append().set(project, code);
        // Without a second column the other code still counts in the key but is written to no row.
        if (second_)
            row.set(*second_, other);
    }
    return rows_[place->second];
}

QString taxNote(const Session& session) {
    // Takes the tax choice from the same settings as issuedCost, so the note and those costs
    // agree.
    return trade::AnalysisTax::of(session.settings).withTax ? "金額為本國幣含稅" : "金額為本國幣未稅";
}

} // namespace qnvex::reports::projects
