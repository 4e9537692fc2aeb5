/*
 * Works out the goods standing at customers' counters from document lines, or reads them from
 * cgoods where the posting gives the same answer. counterLines builds the joined queries that the
 * other methods run, under one sign rule: the counter takes the quantity times minus the source's
 * sign. counterLots replays the lines by date and hands sales to takeInOrder. counterStock asks
 * postingHolds first and otherwise falls back on counterLedger, within one read transaction.
 */
#include "trade/movements/counter_stock.h"

#include "schema/catalogue.h"
#include "schema/tables/cgkitem.h"
#include "schema/tables/cgoods.h"

#include <map>
#include <set>

namespace qnvex::trade {
namespace {

constexpr auto summed = numberColumn("summed");
/// Whether a line lies before the period, as a set query groups its lines.
constexpr auto isBefore = numberColumn("before", 1, 0);

/// The ledger's column that a kind's lines go to, and whether they go there as what the counter took or as what left.
struct KindColumn {
    Column<Decimal> column;
    int sign;
};

// The sign turns what the counter took into the column's own direction: a sale of 3 is -3 taken,
// and -1 times that puts 3 under sold. Accessories are split by the source's sign, as they are
// both issued and taken back. A kind that counterLines comes to give needs a case here, or the
// ledger throws.
KindColumn columnOf(const MovementSource& source) {
    using enum Movement;
    switch (source.kind) {
    case placement:
        return {atCounter::placed, +1};
    case placementAccessory:
        return source.sign < 0 ? KindColumn{atCounter::placed, +1} : KindColumn{atCounter::returned, -1};
    case counterSale:
        return {atCounter::sold, -1};
    case counterCheck:
        return {atCounter::counted, +1};
    case counterReturn:
        return {atCounter::returned, -1};
    default:
        throw std::logic_error("a kind that moves no counter");
    }
}

// A range and a list narrow together, so a code has to pass both; an empty list adds no condition.
Condition admitting(const CounterFilter& filter, const Term& customer, const Term& goods) {
    return within(customer, filter.fromCustomer, filter.toCustomer) &&
           (filter.customers.isEmpty() ? Condition() : oneOf(customer, filter.customers)) &&
           within(goods, filter.fromGoods, filter.toGoods) &&
           (filter.goods.isEmpty() ? Condition() : oneOf(goods, filter.goods));
}

/// Whether `cgoods` holds what the lines leave at the filter's end: the posting keeps there what every line moved,
/// whatever its date, so it does where no counter line is dated later.
bool postingHolds(Session& session, const CounterFilter& filter) {
    // The posting has one running figure for a pair, so it can't tell a period's start, a choice
    // of kinds or a past day.
    if (filter.from || filter.profile || (filter.until && *filter.until < session.today()))
        return false;
    if (!filter.until)
        return true;
    // A line dated after the end is already in the posted figure. With the end at today and a sale
    // entered for tomorrow, cgoods is short by that sale, and the lines have to be read.
    return std::ranges::none_of(counterLines(), [&](const CounterLines& counter) {
        return session.store.any(counter.lines.where(counter.source.date > *filter.until));
    });
}

} // namespace

// An entry refers to its source and doesn't copy it, so the list behind movementSources() has to
// outlive the result.
std::vector<CounterLines> counterLines() {
    std::vector<CounterLines> found;
    for (const MovementSource& source : movementSources()) {
        if (source.lines.database != cgoods::table.database)
            continue;
        // An accessory line names its own customer; every other line its header's.
        const Name& booked = source.kind == Movement::placementAccessory ? source.lines.name : source.header.name;
        // The link compares the number column of the lines with that of the header. Both twins are
        // read under the live names, so this one condition, the source's own filter and its terms
        // serve history and live tables alike.
        const Condition link = source.number == in(source.lines.name, source.number);
        // What the carry-forward moved stands at the counter as it did: its lines are read from their twins, under
        // the live tables' names, before the live ones of the same kind.
        const TableDef *carriedLines = historyTwin(source.lines), *carriedHeader = historyTwin(source.header);
        if (carriedLines && carriedHeader)
            found.push_back({source,
                             from(*carriedLines, source.lines.name)
                                 .leftJoin(*carriedHeader, link, source.header.name)
                                 .where(source.only),
                             in(booked, cgoods::ctmno)});
        found.push_back(
            {source, from(source.lines).leftJoin(source.header, link).where(source.only), in(booked, cgoods::ctmno)});
    }
    return found;
}

// Sums over the sources with the sign turned: a source of sign -1 with 10 adds 10, one of sign +1
// with 4 takes 4 off, and 6 stands.
Decimal counterStockAsOf(Session& session, const QString& customer, const QString& goods, Date until,
                         const QString& withoutCount) {
    Decimal stands;
    for (const auto& [source, lines, ofCustomer] : counterLines()) {
        Condition wanted = ofCustomer == customer && source.goods() == goods && source.date <= until;
        // Applies to count lines alone, as the column belongs to them; the result is then the
        // stock as if that count had not been entered. A blank number leaves the counts in.
        if (source.kind == Movement::counterCheck && !withoutCount.isEmpty())
            wanted = wanted && in(source.lines.name, cgkitem::ctmgkno) != withoutCount;
        stands -= source.sign *
                  session.store.value(summed, lines.select({{summed, sql::sum(source.quantity)}}).where(wanted));
    }
    return stands;
}

// Gathers placements, counter returns and counter sales into one list, sorts it by day and replays
// it to find what is left of each lot. Counts and accessories are passed over, so the lots' sum
// may differ from counterStockAsOf.
std::vector<CounterLot> counterLots(Store& store, const QString& customer, const QString& goods) {
    constexpr auto warehouse = textColumn("stno", 10), lot = textColumn("lotno", 30);
    constexpr auto date = dateColumn("dated");
    constexpr auto quantity = numberColumn("quantity");
    struct Line {
        Date date;
        int source;
        QString warehouse, lot;
        Decimal sent;
        bool sold;
    };
    std::vector<Line> lines;
    // The place in counterLines breaks ties within a day, so the order of the sources matters
    // here. Skipped sources use up a number too, which leaves the order unchanged.
    for (int place = 0; const auto& [source, query, ofCustomer] : counterLines()) {
        ++place;
        const bool sold = source.kind == Movement::counterSale;
        if (source.kind != Movement::placement && source.kind != Movement::counterReturn && !sold)
            continue;
        std::vector<Selected> selected{{date, source.date}, {quantity, source.quantity}};
        // Sales are read without these two columns, so the row handler must not ask a sale's row
        // for them.
        if (!sold)
            selected.insert(selected.end(), {{warehouse, source.warehouse}, {lot, in(source.lines.name, lot)}});
        // The stable sort below keeps this order for lines of the same day and source, so lots
        // follow one another as saved.
        store.forEach(query.select(selected)
                          .where(ofCustomer == customer && source.goods() == goods)
                          .orderBy({source.date, rowId(source.lines)}),
                      [&](const Row& row) {
                          // What the firm gives, the counter takes: a lot sent what left it.
                          const Decimal sent = -source.sign * row[quantity];
                          lines.push_back(sold ? Line{row[date], place, {}, {}, sent, true}
                                               : Line{row[date], place, row[warehouse], row[lot], sent, false});
                      });
    }
    // In the order in which the counter had them; of one day, what was placed and taken back comes before what sold.
    std::ranges::stable_sort(lines, {}, [](const Line& line) { return std::pair(line.date, line.source); });
    std::vector<CounterLot> lots;
    for (const Line& line : lines) {
        // What the lots don't cover is dropped: a sale of 5 against 3 out leaves 0, and a later
        // placement is not reduced for it. A sale line with a negative quantity takes nothing and
        // puts nothing back.
        if (line.sold) {
            takeInOrder(lots, -line.sent);
            continue;
        }
        // A new lot goes to the end, which makes the list's order that of first appearance, the
        // order takeInOrder works in. A lot first met in a return starts with 0 sent and goes
        // below zero out.
        auto found = std::ranges::find_if(
            lots, [&](const CounterLot& held) { return held.warehouse == line.warehouse && held.lotno == line.lot; });
        if (found == lots.end())
            found = lots.insert(lots.end(), {line.warehouse, line.lot, {}, {}});
        // Returns lower what is out but not what was sent: 5 placed and 2 returned give 5 sent and
        // 3 out.
        if (line.sent > 0)
            found->sent += line.sent;
        found->out += line.sent;
    }
    return lots;
}

// With lots of 3 and 4 out, a quantity of 5 takes 3 and 2 and gives back 0; a quantity of 9
// empties both and gives back 2.
Decimal takeInOrder(std::vector<CounterLot>& lots, Decimal quantity,
                    const std::function<void(const CounterLot&, const Decimal&)>& taken) {
    for (CounterLot& lot : lots) {
        if (quantity <= 0)
            break;
        const Decimal part = std::min(lot.out, quantity);
        // A lot below zero has to be passed over, since subtracting a negative part would raise
        // the quantity still wanted.
        if (part <= 0)
            continue;
        lot.out -= part;
        quantity -= part;
        // The callback sees the lot with the part already taken off its out.
        if (taken)
            taken(lot, part);
    }
    return quantity;
}

WorkTable counterLedger(Session& session, const CounterFilter& filter, bool withZeros) {
    using namespace atCounter;
    // The order here fixes the places in the sums, which placeOf finds by column name and the last
    // loop writes back.
    const std::array figures{opening, placed, returned, sold, counted, closing};
    std::map<std::pair<QString, QString>, std::array<Decimal, figures.size()>> pairs;
    const auto placeOf = [&](const ColumnDef& column) {
        return size_t(std::ranges::find(figures, column.name, &ColumnDef::name) - figures.begin());
    };
    // One read transaction spans the sources, so that a document saved meanwhile can't show in one
    // and not in another.
    Transaction reading(session.store, Transaction::Mode::read);
    for (const auto& [source, lines, customer] : counterLines()) {
        if (filter.profile && !counts(session.settings, *filter.profile, source.kind))
            continue;
        // Without a start no line counts as before the period, and opening stays at zero.
        const Term before = filter.from ? sql::choose(source.date < *filter.from, 1, 0) : Term(0);
        const Query totals = lines
                                 .select({{ctmno, customer},
                                          {goodno, source.goods()},
                                          {isBefore, before},
                                          {summed, sql::sum(source.quantity)}})
                                 .where(admitting(filter, customer, source.goods()) &&
                                        (filter.until ? source.date <= *filter.until : Condition()))
                                 .groupBy({ctmno, goodno, isBefore}, Grouping::byBytes);
        const auto [column, sign] = columnOf(source);
        session.store.forEach(totals, [&](const Row& total) {
            // What the firm gives, the counter takes.
            const Decimal taken = -source.sign * total[summed];
            auto& sums = pairs[{total[ctmno], total[goodno]}];
            // Lines before the start keep the counter's sign in opening; later ones get their
            // column's. With 10 placed before the start and 3 sold after it, opening is 10, sold 3
            // and closing 7.
            sums[placeOf(total[isBefore].isZero() ? column : opening)] +=
                total[isBefore].isZero() ? sign * taken : taken;
            // Adding the unturned figure keeps closing equal to opening + placed - returned - sold
            // + counted.
            sums[placeOf(closing)] += taken;
        });
    }
    reading.commit();
    WorkTable rows({ctmno, goodno, opening, placed, returned, sold, counted, closing});
    for (const auto& [pair, sums] : pairs) {
        // A pair is left out only when its six figures are zero: 5 placed and 5 returned close at
        // nothing but stay listed.
        if (!withZeros && std::ranges::all_of(sums, &Decimal::isZero))
            continue;
        Row& row = rows.append().set(ctmno, pair.first).set(goodno, pair.second);
        for (size_t place = 0; place < figures.size(); ++place)
            row.set(figures[place], sums[place]);
    }
    rows.sort({ctmno, goodno});
    return rows;
}

WorkTable counterStock(Session& session, const CounterFilter& filter, bool withZeros) {
    using namespace atCounter;
    Transaction reading(session.store, Transaction::Mode::read);
    // Asked inside the transaction, so the check for later lines and the reading of cgoods see the
    // same state.
    if (!postingHolds(session, filter)) {
        WorkTable ledger = counterLedger(session, filter);
        // Stricter than the ledger's own rule: a pair that had movements but closes at zero goes
        // too.
        if (!withZeros)
            ledger.removeIf([](const Row& row) { return row[closing].isZero(); });
        reading.commit();
        WorkTable rows({ctmno, goodno, closing});
        for (const Row& pair : ledger)
            rows.append(pair);
        return rows;
    }
    WorkTable rows({ctmno, goodno, closing});
    std::set<std::pair<QString, QString>> seen;
    // Only the first row of a pair counts, as in the posting.
    session.store.forEach(from(cgoods::table)
                              .select({cgoods::ctmno, cgoods::goodno, cgoods::tradeqty})
                              .where(admitting(filter, cgoods::ctmno, cgoods::goodno))
                              .orderBy({rowId(cgoods::table)}),
                          [&](const Row& stored) {
                              // The pair is marked as seen before its quantity is looked at, so a
                              // first row at zero still shuts out a later row of the same pair.
                              if (!seen.insert({stored[cgoods::ctmno], stored[cgoods::goodno]}).second ||
                                  (!withZeros && stored[cgoods::tradeqty].isZero()))
                                  return;
                              rows.append()
                                  .set(ctmno, stored[cgoods::ctmno])
                                  .set(goodno, stored[cgoods::goodno])
                                  .set(closing, stored[cgoods::tradeqty]);
                          });
    reading.commit();
    rows.sort({ctmno, goodno});
    return rows;
}

} // namespace qnvex::trade
