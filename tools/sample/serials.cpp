/*
 * Gives serial numbers to units of the goods sold most often of late, following them from receipt
 * to sale to return. Receipts come first, because they fill the queues of numbers from which the
 * sales then draw. Sales in turn supply the numbers for the printed certificates and the slip
 * whose return is looked up at the end. Each slip's units are fetched, given numbers and recorded
 * again through trade::serials.
 */
#include "sample/serials.h"

#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pdsn.h"
#include "trade/serials/serials.h"

#include <deque>

namespace qnvex::sample {
namespace {

namespace serials = trade::serials;

/// The goods on most of the last sales lines.
QStringList goodsToNumber(Store& store, int count) {
    // The sample grows with the number of goods wanted: for two goods, the last 400 lines are
    // counted.
    std::map<QString, int> counts;
    store.forEach(
        from(opitem::table).select({opitem::goodno}).orderBy({{rowId(opitem::table), true}}).limit(200 * count),
        [&](const Row& line) { ++counts[line[opitem::goodno]]; });
    // Counts are negated so that the plain ascending sort puts the most frequent first, and equal
    // counts go by goods code: A 5, B 9, C 5 gives B, A, C.
    std::vector<std::pair<int, QString>> ranked;
    for (const auto& [goods, count] : counts)
        if (!goods.isEmpty())
            ranked.emplace_back(-count, goods);
    std::ranges::sort(ranked);
    QStringList chosen;
    for (const auto& [times, goods] : ranked | std::views::take(count))
        chosen << goods;
    return chosen;
}

/// The slips whose lines hold the goods, each once, in the order of their dates.
WorkTable slipsOf(Store& store, const TableDef& headers, const TableDef& lines, const QStringList& goods) {
    // Columns are found by name so that receipts and sales can share this function; both header
    // and line tables must have the names used here. Filtering by a subquery instead of a join is
    // what lists a slip once even if several of its lines match.
    const ColumnDef &number = *headers.column(Name("tradeno")), &lineNumber = *lines.column(Name("tradeno"));
    const Query named = from(lines).select({lineNumber}).where(oneOf(*lines.column(Name("goodno")), goods));
    return store.fetch(from(headers).where(oneOf(number, named)).orderBy({*headers.column(Name("tradedate")), number}));
}

} // namespace

void addSerialNumbers(Session& session, const Size& size) {
    Store& store = session.store;
    // Two goods in the small firm, forty in the large one.
    const int numbered = std::max(2, size.goods / 500);
    // A cap on all goods together, not on each: 600 units for the small firm, where two goods are
    // numbered, and 12,000 for the large one with forty.
    const int mostReceived = 300 * numbered;
    const QStringList goods = goodsToNumber(store, numbered);
    if (goods.isEmpty())
        return;
    // Numbers received and not yet sold, by goods. Receipts add at the back and sales take from
    // the front, so the oldest number leaves first.
    std::map<QString, std::deque<QString>> inStock;
    int received = 0;
    for (const Row& slip : slipsOf(store, inp::table, ipitem::table, goods)) {
        if (received >= mostReceived)
            break;
        const serials::Slip receipt{serials::received, slip[inp::tradeno], slip[inp::supno], slip[inp::tradedate]};
        WorkTable units = serials::unitsOf(session, receipt);
        for (Row& unit : units)
            if (goods.contains(unit[pdsn::goodno]) && received < mostReceived) {
                // The counter runs on across goods, so no number repeats: if the third unit
                // numbered is of G00007, it becomes SNG00007000003.
                const QString number = QString("SN%1%2").arg(unit[pdsn::goodno]).arg(++received, 6, 10, QChar('0'));
                unit.set(pdsn::sno, number);
                inStock[unit[pdsn::goodno]].push_back(number);
            }
        serials::recordSlip(session, receipt, units);
    }
    // The last months' sales, and older ones of goods sold with a short warranty that ends about this month.
    const Date today = session.today();
    // With today 15 June, the older sales run from 15 January to 14 March and the recent ones
    // start at 15 April; those between are skipped.
    const auto older = [&](const Date& day) { return day >= today.addMonths(-5) && day < today.addMonths(-3); };
    const auto sold = [&](const Date& day) { return older(day) || day >= today.addMonths(-2); };
    QStringList numbers;
    QString returnable;
    for (const Row& slip : slipsOf(store, outp::table, opitem::table, goods)) {
        if (!sold(slip[outp::tradedate]))
            continue;
        const serials::Slip sale{serials::sold, slip[outp::tradeno], slip[outp::ctmno], slip[outp::tradedate]};
        WorkTable units = serials::unitsOf(session, sale);
        bool any = false;
        for (Row& unit : units)
            if (auto& left = inStock[unit[pdsn::goodno]]; goods.contains(unit[pdsn::goodno]) && !left.empty()) {
                unit.set(pdsn::sno, left.front());
                numbers << left.front();
                left.pop_front();
                any = true;
            }
        // A sale for which no number was left is not recorded, and cannot become the returnable
        // one.
        if (!any)
            continue;
        serials::recordSlip(session, sale, units);
        if (older(sale.date)) {
            // Counts calendar months and ignores the day: sold on 20 November, with today 5 March,
            // gives 12 + 3 - 11 = 4.
            const int months = (today.year() - sale.date.year()) * 12 + today.month() - sale.date.month();
            store.update(pdsn::table, {{pdsn::watype, months}, {pdsn::wddate, serials::warrantyEnd(sale.date, months)}},
                         pdsn::otradeno == sale.number && pdsn::outype == serials::sold);
        }
        // Slips come in date order, so this keeps the earliest sale that received a number.
        if (returnable.isEmpty())
            returnable = sale.number;
    }
    // Half the certificates are printed.
    QStringList printed;
    // Takes every second number from the first on, so an odd count rounds up: of five, three are
    // printed.
    for (int index = 0; index < numbers.size(); index += 2)
        printed << numbers[index];
    serials::markPrinted(session, printed, today);
    // A return of the first such sale brings one unit back.
    if (const auto back = store.first(from(outback::table).where(outback::otradeno == returnable))) {
        const serials::Slip returned{serials::returned, (*back)[outback::tradeno], (*back)[outback::ctmno],
                                     (*back)[outback::tradedate]};
        WorkTable units = serials::unitsOf(session, returned);
        const auto first = store.first(from(pdsn::table)
                                           .where(pdsn::otradeno == returnable && pdsn::outype == serials::sold)
                                           .orderBy({pdsn::sno}));
        // The sale's lowest number may belong to other goods than the first unit returned. It is
        // used only when the goods agree; otherwise the return is left unrecorded.
        if (!units.empty() && first && units[0][pdsn::goodno] == (*first)[pdsn::goodno]) {
            units[0].set(pdsn::sno, (*first)[pdsn::sno]);
            serials::recordSlip(session, returned, units);
        }
    }
}

} // namespace qnvex::sample
