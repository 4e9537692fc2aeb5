/*
 * Works out how many days one unit of a goods item lasts a customer, from the days and quantities
 * of past buys, and stores the result in two steps. previewUnitDays reads the lists and the sales
 * and returns only the pairs whose figure would change, without writing anything. applyUnitDays
 * takes that table, compares each row's `before` with the store, and writes `after`. The preview
 * must therefore reach it with customer, goods and both figures intact.
 */
#include "salesdocs/customer_goods/unit_days.h"

#include "core/output/gathering.h"
#include "core/session/refusal.h"
#include "core/session/waiting.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"

#include <map>

namespace qnvex::salesdocs {

namespace {

// `stored` is the figure now on the customer's list. The map is ordered by date, so the first and
// last buys are at its ends, and several sales on one day merge into one entry.
struct Buying {
    Decimal stored;
    std::map<Date, Decimal> days; // the quantity bought on each day
};

using Pair = std::pair<QString, QString>; // customer, goods item

} // namespace

WorkTable previewUnitDays(Session& session, const Condition& wanted, Date begins, Date ends,
                          const std::vector<Filed>& filings) {
    using namespace unit_days;
    Store& store = session.store;
    std::map<Pair, Buying> pairs;
    QStringList customers, goodsItems;
    // Brackets all the reading; the calculation after the commit works from memory alone.
    Transaction reading(store, Transaction::Mode::read);
    store.forEach(from(cgitem::table)
                      .select({cgitem::ctmno, cgitem::goodno, cgitem::useday})
                      .where(wanted && cgitem::goodno != ""),
                  [&](const Row& row) {
                      pairs[{row[cgitem::ctmno], row[cgitem::goodno]}].stored = row[cgitem::useday];
                      customers << row[cgitem::ctmno];
                      goodsItems << row[cgitem::goodno];
                  });
    customers.removeDuplicates();
    goodsItems.removeDuplicates();
    // Nothing listed means nothing to work out. The empty table has the same columns as a full
    // one, and the lists given to oneOf below are never empty.
    if (pairs.empty())
        return WorkTable(
            {cgitem::ctmno, ctm::ctmname, cgitem::goodno, goods::goodname, buys, bought, span, before, after});
    // The two lists admit every combination of their values. With A listed for X and B for Y, a
    // sale of Y to A passes too, so the reader below looks each pair up and ignores those not
    // listed.
    Condition sold = oneOf(opitem::ctmno, customers) && oneOf(opitem::goodno, goodsItems) && opitem::tradeqty > 0;
    // An empty date leaves its end of the period open; a given date is itself included.
    if (!begins.isEmpty())
        sold = sold && opitem::tradedate >= begins;
    if (!ends.isEmpty())
        sold = sold && opitem::tradedate <= ends;
    const auto read = [&](const TableDef& lines, const Condition& condition) {
        // Whatever table a filing supplies is read under the name "opitem", so the same columns
        // and conditions serve them all. Quantities add up across the filings.
        store.forEach(from(lines, "opitem")
                          .select({opitem::ctmno, opitem::goodno, opitem::tradedate, opitem::tradeqty})
                          .where(condition),
                      [&](const Row& line) {
                          const auto pair = pairs.find({line[opitem::ctmno], line[opitem::goodno]});
                          if (pair != pairs.end())
                              pair->second.days[line[opitem::tradedate]] += line[opitem::tradeqty];
                      });
    };
    for (const Filed filed : filings)
        read(filedIn(opitem::table, filed), sold && openingsLeftOut(opitem::hmark));
    std::map<QString, QString> customerNames, goodsNames;
    store.forEach(from(ctm::table).select({ctm::ctmno, ctm::ctmname}).where(oneOf(ctm::ctmno, customers)),
                  [&](const Row& row) { customerNames[row[ctm::ctmno]] = row[ctm::ctmname]; });
    store.forEach(from(goods::table).select({goods::goodno, goods::goodname}).where(oneOf(goods::goodno, goodsItems)),
                  [&](const Row& row) { goodsNames[row[goods::goodno]] = row[goods::goodname]; });
    reading.commit();

    WorkTable shown({cgitem::ctmno, ctm::ctmname, cgitem::goodno, goods::goodname, buys, bought, span, before, after});
    for (const auto& [pair, buying] : pairs) {
        // A single day of buying gives no interval to measure.
        if (buying.days.size() < 2)
            continue;
        Decimal quantity;
        // The last day's quantity is left out, because the span ends on that day, before those
        // goods are used. Buys of 10 on 1 March, 30 on 11 March and 5 on 31 March give 30 days
        // over 40 units, or 0.75 days per unit.
        for (auto day = buying.days.begin(); std::next(day) != buying.days.end(); ++day)
            quantity += day->second;
        // Keeps the division below from meeting a zero.
        if (quantity.sign() <= 0)
            continue;
        const int days = buying.days.begin()->first.daysTo(buying.days.rbegin()->first);
        const Decimal lasts = (Decimal(days) / quantity).rounded(2);
        // Compared after rounding, so a stored figure that agrees to two decimals is not offered
        // again.
        if (lasts == buying.stored)
            continue;
        shown.append()
            .set(cgitem::ctmno, pair.first)
            .set(ctm::ctmname, customerNames[pair.first])
            .set(cgitem::goodno, pair.second)
            .set(goods::goodname, goodsNames[pair.second])
            .set(buys, int(buying.days.size()))
            .set(bought, quantity)
            .set(span, days)
            .set(before, buying.stored)
            .set(after, lasts);
    }
    return shown;
}

// The commit is reached only when every row has passed its check, so one changed line refuses the
// whole run. An empty preview changes nothing and returns 0.
int applyUnitDays(Session& session, const WorkTable& preview, const QString& program) {
    using namespace unit_days;
    Store& store = session.store;
    {
        const Waiting waiting(session.prompter, "單位天數計算中,請稍後.........");
        Transaction transaction(store);
        for (const Row& row : preview) {
            const Condition line = cgitem::ctmno == row[cgitem::ctmno] && cgitem::goodno == row[cgitem::goodno];
            // Another workstation may have changed the customer's list since the preview.
            const Row stored = store.firstOrBlank(from(cgitem::table).where(line));
            // An empty goods code in the blank row means that the line has been deleted since the
            // preview; otherwise the stored figure must still equal the one shown.
            if (stored[cgitem::goodno].isEmpty() || stored[cgitem::useday] != row[before])
                throw Refusal(QString("客戶 %1 貨品 %2 之單位使用天數已被變更,請重新預覽")
                                  .arg(row[cgitem::ctmno], row[cgitem::goodno]),
                              BoxKind::stop);
            store.update(cgitem::table, {{cgitem::useday, Term(row[after])}}, line);
        }
        transaction.commit();
    }
    // Logged only after the commit, so a refused run leaves no entries for changes that were not
    // made. A remark reads, for example, 0.5→0.75.
    for (const Row& row : preview)
        session.insertlog({.program = program,
                           .number = row[cgitem::ctmno] + " " + row[cgitem::goodno],
                           .command = "okbtn",
                           .phase = "單位天數",
                           .remark = QString("%1→%2").arg(row[before].toString(), row[after].toString())});
    return int(preview.size());
}

} // namespace qnvex::salesdocs
