#include "reports/projects/charged.h"

#include "core/output/gathering.h"
#include "core/settings/printing.h"
#include "masterdata/references.h"
#include "reports/rankings/received_lines.h"
#include "reports/shared/ranking.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashout.h"
#include "schema/tables/goods.h"
#include "schema/tables/hcashin.h"
#include "schema/tables/hcashout.h"
#include "schema/tables/hinp.h"
#include "schema/tables/hinpback.h"
#include "schema/tables/hipitem.h"
#include "schema/tables/houtback.h"
#include "schema/tables/houtp.h"
#include "schema/tables/hsmop.h"
#include "schema/tables/hsmpitemp.h"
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

/// Where a kind keeps its headers, its carried-forward ones and its date; its rows are read under the sales slip's
/// name, whose columns they share.
struct ChargedTable {
    const TableDef& live;
    const TableDef* carriedForward;
    ColumnDef date;
    bool writesOff = false;
};

ChargedTable tableOf(Charge kind) {
    switch (kind) {
    case Charge::orders:
        return {salc::table, nullptr, salc::datadate};
    case Charge::sales:
        return {outp::table, &houtp::table, outp::tradedate};
    case Charge::returns:
        return {outback::table, &houtback::table, outback::tradedate};
    case Charge::receipts:
        return {cashin::table, &hcashin::table, cashin::datadate, true};
    case Charge::requisitions:
        return {prepo::table, nullptr, prepo::datadate};
    case Charge::purchaseOrders:
        return {po::table, nullptr, po::datadate};
    case Charge::receiving:
        return {inp::table, &hinp::table, inp::tradedate};
    case Charge::purchaseReturns:
        return {inpback::table, &hinpback::table, inpback::tradedate};
    case Charge::payments:
        return {cashout::table, &hcashout::table, cashout::datadate, true};
    }
    throw std::logic_error("no such kind of document");
}

} // namespace

ReportKind periodReport(const QString& caption, const QString& periodCaption, const QString& layout,
                        std::function<Report(Session&, const Criteria&)> run) {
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
    ColumnDef date = table.date;
    date.table = as;
    const auto of = [&](const TableDef& headers) {
        Condition wanted = charged(criteria, outp::caseno, date);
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
    const Query live = of(table.live);
    const WorkTable rows = gatherRows(session.store, criteria.history() && table.carriedForward, live,
                                      table.carriedForward ? of(*table.carriedForward) : live, {});
    const int decimals = session.decimals().amount;
    const trade::AnalysisTax tax = trade::AnalysisTax::ofSlips(session.settings);
    std::map<QString, Decimal> amounts;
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
        return LineQuery{.wanted = charged(criteria, caseno, reached(date, throughSlips)) && inGroups(session, dtgno),
                         .slip = {{caseno, project.name}},
                         .anyOrder = true,
                         .wholeFile = throughSlips,
                         .throughSlips = throughSlips};
    };
    ProfitQuery query{.sales = linesOf(opitem::table, opitem::tradedate, outp::caseno, opitem::dtgno),
                      .returnCosting = {.zeroAtGoodsCost = true}};
    if (returns)
        query.returns = linesOf(obitem::table, obitem::tradedate, outback::caseno, obitem::dtgno);
    return query;
}

std::map<std::pair<QString, QString>, std::pair<Decimal, Decimal>> receivedByGoods(Session& session,
                                                                                   const Criteria& criteria) {
    const auto slipsOf = [&](const TableDef& slips) {
        return from(slips, inp::table.name)
            .select({inp::tradeno, inp::caseno})
            .where(charged(criteria, inp::caseno, inp::tradedate));
    };
    // The lines are found through their slips' numbers: joined to their slips, every line would be read.
    const auto linesOf = [&](const TableDef& lines, const TableDef& slips) {
        return from(lines, ipitem::table.name)
            .select({ipitem::tradeno, ipitem::goodno, ipitem::tradeqty, ipitem::saleprice, ipitem::exrate})
            .where(oneOf(ipitem::tradeno, slipsOf(slips).select({inp::tradeno})) && openingsLeftOut(ipitem::hmark));
    };
    Transaction reading(session.store, Transaction::Mode::read);
    std::map<QString, QString> projectOf;
    for (const Row& slip : gatherRows(session.store, criteria.history(), slipsOf(inp::table), slipsOf(hinp::table), {}))
        projectOf.emplace(slip[inp::tradeno], slip[inp::caseno]);
    const WorkTable lines = gatherRows(session.store, criteria.history(), linesOf(ipitem::table, inp::table),
                                       linesOf(hipitem::table, hinp::table), {});
    reading.commit();
    std::map<std::pair<QString, QString>, std::pair<Decimal, Decimal>> received;
    for (const Row& line : lines) {
        auto& [quantity, amount] = received[{projectOf[line[ipitem::tradeno]], line[ipitem::goodno]}];
        quantity += line[ipitem::tradeqty];
        amount += receivedAmount(session, line);
    }
    return received;
}

std::map<QString, Decimal> issuedCost(Session& session, const Criteria& criteria) {
    const auto of = [&](const TableDef& lines, const TableDef& issues) {
        return from(lines, smpitemp::table.name)
            .join(issues, smop::smopno == smpitemp::smopno, smop::table.name)
            .leftJoin(goods::table, goods::goodno == smpitemp::goodno)
            .select({smop::caseno, smpitemp::tradeqty, smpitemp::cost, {goodsCost, goods::cost}})
            .where(charged(criteria, smop::caseno, smop::datadate));
    };
    const bool fillsZeroCosts = session.settings[setting::zeroCostTakesAverage];
    const trade::AnalysisTax tax = trade::AnalysisTax::of(session.settings);
    const int decimals = session.decimals().amount;
    std::map<QString, Decimal> issued;
    for (const Row& line : gatherRows(session.store, criteria.history(), of(smpitemp::table, smop::table),
                                      of(hsmpitemp::table, hsmop::table), {})) {
        const Decimal own = line[smpitemp::cost];
        const trade::AnalysedLine material{.quantity = line[smpitemp::tradeqty],
                                           .cost = own.isZero() && fillsZeroCosts ? line[goodsCost] : own,
                                           .costInHome = true};
        issued[line[smop::caseno]] += trade::analysedAmounts(material, tax, decimals).cost;
    }
    return issued;
}

Row& RowsByProject::operator()(const QString& code, const QString& other) {
    const auto [place, added] = rowOf_.emplace(std::pair{code, other}, rows_.size());
    if (added) {
        Row& row = rows_.append().set(project, code);
        if (second_)
            row.set(*second_, other);
    }
    return rows_[place->second];
}

QString taxNote(const Session& session) {
    return trade::AnalysisTax::of(session.settings).withTax ? "金額為本國幣含稅" : "金額為本國幣未稅";
}

} // namespace qnvex::reports::projects
