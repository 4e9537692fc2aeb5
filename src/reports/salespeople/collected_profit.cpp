// What each salesperson's receipts brought in and earned: the money received, the tax within it, the cost of the goods
// of the slips that they settled less the returns that they offset, and the gross profit. The tax is that of the slips
// settled, in the share of each slip that the receipt took in, less that of the returns offset: the tax a clerk may
// type on the receipt is left on most of them at 0. A receipt that keeps no cost of its own is costed in full, as the
// form offers to.

#include "masterdata/references.h"
#include "reports/salespeople/kinds.h"
#include "reports/shared/months.h"
#include "reports/shared/profit.h"
#include "reports/shared/receipts.h"
#include "reports/shared/sales_lines.h"
#include "schema/catalogue.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/refusals.h"
#include "trade/settlement/write_off.h"

#include <QSet>

namespace qnvex::reports {
namespace {

constexpr auto taxReceived = numberColumn("taxpay", 14, 3);
constexpr auto cost = numberColumn("cost", 14, 3);
constexpr auto profit = numberColumn("profit", 14, 3);
constexpr auto margin = numberColumn("pqty1", 10, 3);

/// The criteria's range of salespeople on the receipts. A store that brings rows dearly is asked for it as the few
/// salespeople of the receipts that it leaves out: compared in Big5 order, its planner expected a two-hundredth of the
/// receipts and joined their documents' lines to them one by one.
Condition salespeopleOf(Session& session, const Criteria& criteria) {
    return codesLeftOut(session, criteria, cashin::salesno, cashin::salesno,
                        criteria.tables(cashin::table, *historyTwin(cashin::table)), criteria.range(cashin::salesno));
}

/// Each receipt of the criteria's salespeople that the condition chooses, live and with history ticked carried
/// forward, as its salesperson, its date and its four figures in the home currency.
WorkTable collected(Session& session, const Criteria& criteria, const Condition& chosen) {
    // The receipts and what they name, at one moment.
    Transaction reading(session.store, Transaction::Mode::read);
    const Condition wanted = chosen && salespeopleOf(session, criteria);
    const WorkTable receipts = receiptsTaken(
        session, criteria, wanted, {cashin::cashino, cashin::salesno, cashin::datadate, cashin::cost, cashin::exrate},
        {cashin::cashino});

    // What the documents that the receipts settled and offset cost, each document once, and the tax within what the
    // receipts took in of them, read where its receipt is.
    std::map<QString, Decimal> costs, taxes;
    /// The documents that a table of receipt lines names, `kept` narrowing them, what each cost by its lines and the
    /// tax of what each receipt took in of it: a slip's share, or a return's whole.
    const auto costOfLines = [&](const TableDef& writeOffs, const TableDef& settled, const Condition& kept,
                                 const TableDef& headers, const TableDef& lines, int sign) {
        const Column<QString> receipt = in(settled.name, cashtra::cashino), number = in(settled.name, cashtra::tradeno);
        const bool inPart = settled.column(cashtra::tpay.name) != nullptr;
        const Query chosen = from(writeOffs, cashin::table.name).select({cashin::cashino}).where(wanted);
        if (!session.store.bringsRowsCheaply()) {
            // A store that brings rows dearly adds up what each receipt's documents cost and the tax of each itself,
            // a row a receipt, and the cost only of those that keep none of their own.
            const Query costless = chosen.where(Term(cashin::cost) == 0);
            trade::addCostsOfWriteOffs(session.store, settled, oneOf(receipt, costless) && kept, lines, sign, costs);
            trade::addTaxesOfWriteOffs(session.store, settled, oneOf(receipt, chosen) && kept, headers, sign,
                                       session.decimals().amount, taxes);
            return;
        }
        QSet<QString> receipts;
        session.store.forEach(chosen, [&](const Row& one) { receipts.insert(one[cashin::cashino]); });
        // Receipts, and documents, that are a good share of those on file are read whole, in the file's order, and
        // found by their numbers in memory: through the index of the numbers, each comes from another place in the
        // file.
        const bool mostReceipts = qint64(receipts.size()) * 4 >= session.store.count(from(writeOffs));
        const Condition named = (mostReceipts ? Condition() : oneOf(receipt, chosen)) && kept;
        std::vector<Selected> read{receipt, number};
        if (inPart)
            read.insert(read.end(), {in(settled.name, cashtra::tpay), in(settled.name, cashtra::tdis)});
        trade::NamedDocuments documents;
        trade::TakenDocuments taken;
        session.store.forEach(from(settled).select(read).where(named), [&](const Row& line) {
            if (!receipts.contains(line[receipt]))
                return;
            documents[line[number]] << line[receipt];
            taken[line[number]].push_back(
                {line[receipt], inPart ? std::optional(line[cashtra::tpay] - line[cashtra::tdis]) : std::nullopt});
        });
        const bool most = qint64(documents.size()) * 4 >= session.store.count(from(headers));
        const Query numbers = from(settled).select({number}).where(named);
        trade::addCosts(session.store, lines, most ? Condition() : oneOf(opitem::tradeno, numbers), documents, sign,
                        costs);
        trade::addTaxes(session.store, headers, most ? Condition() : oneOf(outp::tradeno, numbers), taken, sign,
                        session.decimals().amount, taxes);
    };
    const auto costOf = [&](const TableDef& writeOffs, const TableDef& slipLines, const TableDef& returnLines,
                            const TableDef& slips, const TableDef& sold, const TableDef& returns,
                            const TableDef& returned) {
        costOfLines(writeOffs, slipLines, Term(in(slipLines.name, cashtra::tpay)) != 0, slips, sold, 1);
        costOfLines(writeOffs, returnLines, Term(in(returnLines.name, cashtrb::cashmark)) == true, returns, returned,
                    -1);
    };
    // The receipts carried forward settled documents carried forward with them.
    for (const TableDef* writeOffs : criteria.tables(cashin::table, *historyTwin(cashin::table))) {
        const auto same = [&](const TableDef& live) -> const TableDef& {
            return writeOffs == &cashin::table ? live : *historyTwin(live);
        };
        costOf(*writeOffs, same(cashtra::table), same(cashtrb::table), same(outp::table), same(opitem::table),
               same(outback::table), same(obitem::table));
    }
    reading.commit();

    WorkTable rows({cashin::salesno, cashin::datadate, moneyTaken, taxReceived, cost, profit});
    for (const Row& receipt : receipts) {
        const Decimal kept = receipt[cashin::cost];
        const Decimal costed = kept.isZero() ? costs[receipt[cashin::cashino]] : kept;
        Row& row = rows.append();
        row.set(cashin::salesno, receipt[cashin::salesno]);
        row.set(cashin::datadate, receipt[cashin::datadate]);
        row.set(moneyTaken, receipt[moneyTaken]);
        row.set(taxReceived, inHomeCurrency(session, receipt, taxes[receipt[cashin::cashino]]));
        row.set(cost, inHomeCurrency(session, receipt, costed));
        row.set(profit, row[moneyTaken] - row[taxReceived] - row[cost]);
    }
    return rows;
}

constexpr char taxNote[] = "*實收稅額 = 沖銷單據稅額依沖銷比例, 扣除沖抵之銷退稅額";
constexpr char profitNote[] = "*毛利 = 實收 - 實收稅額 - 沖銷單據成本";

Report periodCollected(Session& session, const Criteria& criteria) {
    WorkTable totals = collected(session, criteria, criteria.between(cashin::datadate))
                           .totals({cashin::salesno}, {moneyTaken, taxReceived, cost, profit})
                           .widened({margin});
    for (Row& row : totals)
        row.set(margin, percentOf(row[profit], row[moneyTaken] - row[taxReceived]).rounded(3));
    totals.sort({cashin::salesno});
    return {.rows = std::move(totals)};
}

Report yearCollected(Session& session, const Criteria& criteria) {
    const auto [first, last] = daysOfYear(criteria[yearNumber].toInt(), session.dateStyle());
    const WorkTable rows =
        collected(session, criteria, Term(cashin::datadate) >= first && Term(cashin::datadate) <= last);
    return {.rows = spreadOverMonths(rows, cashin::salesno, monthOfDate(cashin::datadate), profit),
            .variables = monthHeadings(session, criteria)};
}

} // namespace

ReportKind collectedProfitReport() {
    return {
        .caption = "業務業績實收毛利",
        .criteria = rows({
            {range(cashin::salesno, "業務代號 從", refer::salesperson)},
            {range(cashin::datadate, "收款期間 從")},
            {historyBox("參考歷史收款")},
            {label(taxNote)},
            {label(profitNote)},
        }),
        .layout = "rpsprofit",
        .run = periodCollected,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

ReportKind yearCollectedProfitReport() {
    return {
        .caption = "業務年實收毛利表",
        .criteria = rows({
            {range(cashin::salesno, "業務代號 從", refer::salesperson)},
            {yearBox("收款年度")},
            {historyBox("參考歷史收款")},
            {label(taxNote)},
            {label(profitNote)},
        }),
        .layout = "rpyscash",
        .run = yearCollected,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace qnvex::reports
