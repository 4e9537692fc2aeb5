/*
 * Reads receiving lines from the live file and, when the criteria ask, the carried-forward one,
 * and works out what a line counts for. receivedLines returns them as rows ordered by date,
 * document and line, while forEachReceivedTotal adds them up by goods item as they are read and
 * hands the sums to a visitor. Both build their queries with a lambda that takes the filing, so
 * live and history lines meet the same conditions. The amount rule exists as a value and as a
 * store term, and the two must agree.
 */
#include "reports/rankings/received_lines.h"

#include "core/output/gathering.h"
#include "core/settings/system.h"
#include "platform/store/cells.h"
#include "platform/values/code_index.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/sup.h"
#include "trade/amounts/analysis.h"

namespace qnvex::reports {

WorkTable receivedLines(Session& session, const Criteria& criteria, const ReceivedLines& query) {
    const auto linesOf = [&](Filed filed) {
        // Both files are given the name `ipitem`, which is why conditions written on that table
        // hold for the history file too.
        Query taken = from(filedIn(ipitem::table, filed), "ipitem");
        // An inner join: it adds the supplier's name and also drops lines that find no supplier.
        if (query.ofKnownSuppliers)
            taken = taken.join(sup::table, sup::supno == ipitem::supno).alsoSelect({sup::supname});
        return taken.where(query.wanted && openingsLeftOut(ipitem::hmark));
    };
    return gatherRows(session.store, criteria, linesOf(Filed::live), linesOf(Filed::carriedForward),
                      {ipitem::tradedate, ipitem::tradeno, ipitem::line_no}, query.needs);
}

void forEachReceivedTotal(Session& session, const Criteria& criteria, const ReceivedLines& query,
                          const ReceivedTotalVisitor& visit) {
    // The order matters: `add` below reads the cells by position, 0 for the goods code to 3 for
    // the rate.
    const std::vector<Selected> read{ipitem::goodno, ipitem::tradeqty, ipitem::saleprice, ipitem::exrate};
    const auto linesOf = [&](Filed filed) {
        return from(filedIn(ipitem::table, filed), "ipitem")
            .select(read)
            .where(query.wanted && openingsLeftOut(ipitem::hmark));
    };
    // Each goods item's quantity and amount, by the number of its code.
    struct Sums {
        // Numbers the codes as they are met, and that number is the place in `of`. Codes A, B, A
        // get 0, 1, 0, so `of` must grow exactly when a code is new.
        CodeIndex goods;
        std::vector<std::pair<Decimal, Decimal>> of;
    };
    const int decimals = session.settings[setting::amountDecimals];
    const auto add = [&](Sums& sums, const Cells& line) {
        const auto [number, added] = sums.goods.insert(line.text(0));
        if (added)
            sums.of.emplace_back();
        auto& [quantity, amount] = sums.of[size_t(number)];
        const trade::AnalysedLine received{.quantity = line.numberAs(ipitem::tradeqty, 1),
                                           .price = line.numberAs(ipitem::saleprice, 2),
                                           .rate = line.numberAs(ipitem::exrate, 3)};
        quantity += received.quantity;
        amount += trade::analysedAmounts(received, {}, decimals).sales;
    };
    const Query live = linesOf(Filed::live);
    // A query that can use an index is read in one piece; cutting it up is kept for whole-file
    // readings.
    const std::vector<Query> stretches =
        query.wholeFile ? session.store.inStretches(live, stretchesAtOnce()) : std::vector<Query>{live};
    // The carried-forward lines in one more.
    std::vector<Sums> parts(stretches.size() + 1);
    Transaction reading(session.store, Transaction::Mode::read);
    // Each stretch adds to its own Sums, so stretches read at once do not write to the same
    // totals.
    session.store.forEachCellsAtOnce(stretches, [&](int part, const Cells& line) { add(parts[size_t(part)], line); });
    // The live lines are already in, so just the history is looked for here; without it the last
    // part stays empty.
    for (const Filed filed : criteria.filings())
        if (filed == Filed::carriedForward)
            session.store.forEachCells(linesOf(filed), [&](const Cells& line) { add(parts.back(), line); });
    reading.commit();
    // The parts are not merged: an item found in three of them is visited three times, and the
    // visitor has to add. Visits come after the commit, outside the reading.
    for (const Sums& sums : parts)
        for (int number = 0; number < sums.goods.size(); ++number)
            visit(QString::fromUtf8(sums.goods.at(number)), sums.of[size_t(number)].first,
                  sums.of[size_t(number)].second);
}

// A quantity of 3 at 10.50 with a rate of 30 comes to 945.
Decimal receivedAmount(const Session& session, const Row& line) {
    const trade::AnalysedLine received{
        .quantity = line[ipitem::tradeqty], .price = line[ipitem::saleprice], .rate = line[ipitem::exrate]};
    return trade::analysedAmounts(received, {}, session.settings[setting::amountDecimals]).sales;
}

// Cost, tax mark and taxed goods are fillers, as just the sales term is taken and no tax is
// passed. A change to receivedAmount has to be made here as well.
Term receivedAmountTerm(const Session& session) {
    const trade::AnalysedTerms received{.quantity = Term(ipitem::tradeqty),
                                        .price = Term(ipitem::saleprice),
                                        .cost = Term(Decimal()),
                                        .rate = Term(ipitem::exrate),
                                        .taxmark = Term(Decimal()),
                                        .taxedGoods = Condition()};
    return trade::analysedAmountTerms(received, {}, session.settings[setting::amountDecimals]).sales;
}

} // namespace qnvex::reports
