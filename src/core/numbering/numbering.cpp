/*
 * Finds the next number of a kind and records it as issued. A draw reads the counter and, where
 * asked, the highest number among the records and their history, and goes on from the greater of
 * the two. preview() only formats the result, take() also stores it in the counter within a
 * transaction, and catchUp() raises counters that lag behind the records. Numbers by customer
 * order go their own way, with the last suffix kept in the order's row.
 */
#include "core/numbering/numbering.h"

#include "platform/store/writes_together.h"

#include "core/calendar/calendar.h"
#include "core/numbering/kinds.h"
#include "core/numbering/series.h"
#include "core/session/refusal.h"
#include "core/session/refusals.h"
#include "platform/values/big5.h"
#include "platform/values/text.h"
#include "schema/catalogue.h"

namespace qnvex {
namespace {

const NumberOption& optionOf(const NumberedKind& kind, const Settings& settings) {
    const int chosen = kind.modeSetting ? settings[*kind.modeSetting] : 0;
    // A setting past the end takes the last option: with two options, 7 gives the one at 1. A
    // negative setting becomes a huge size_t and ends there too.
    return kind.options[std::min(size_t(chosen), kind.options.size() - 1)];
}

// By month it takes the four characters from position 2 of the day's digits, so 20240315 would
// give 2403. The short day drops only the first character: 0240315.
QString periodOf(Date date, NumberMode mode, DateStyle style) {
    const QString day = dayDigits(date, style);
    if (mode == NumberMode::byMonth)
        return day.mid(2, 4);
    return mode == NumberMode::byShortDay ? day.mid(1) : day;
}

constexpr int orderSuffixDigits = 3;

} // namespace

/// A number in the making.
struct Numbering::Draw {
    Series numbers;
    // Differs from `numbers` only by month, where the records carry the head and the counter does
    // not.
    Series counted; // how the counter spells the same serial
    const ColumnDef* counter = nullptr;
    Condition counterRows;
    bool counterStored = false; // a row that `counterRows` finds was read
    qint64 counterSerial = 0;   // the one after the counter's
    std::optional<qint64> highestStored;

    // With 8 next by the counter and 11 the highest stored, the serial is 12. With nothing stored
    // the counter's serial stands, as it is at least 1.
    qint64 serial() const { return std::max(counterSerial, highestStored.value_or(0) + 1); }
    QString digitsOf(qint64 serial) const { return zeroFilled(serial, numbers.digits); }
};

const ColumnDef* carriedForwardTwin(const ColumnDef& number) {
    const TableDef* twin = historyTwin(tableOf(number));
    return twin ? twin->column(number.name) : nullptr;
}

// option_ is chosen from kind_, so kind_ must be declared before it in the class. The head is
// padded to a width of one, since drawIn() skips exactly one position to reach the serial; an
// empty head thus becomes a blank.
Numbering::Numbering(Session& session, Numbered kind)
    : session_(session), kind_(numberedKind(kind)), option_(optionOf(kind_, session.settings)),
      head_(big5::padRight(kind_.headSetting ? session.settings[*kind_.headSetting] : QString(kind_.head), 1)) {}

NumberMode Numbering::mode() const {
    return option_.mode;
}

bool Numbering::isDated() const {
    return mode() == NumberMode::byDay || mode() == NumberMode::byMonth || mode() == NumberMode::byShortDay;
}

QString Numbering::periodOf(Date date) const {
    return qnvex::periodOf(date.isEmpty() ? session_.today() : date, mode(), session_.dateStyle());
}

QString Numbering::prefixOf(const QString& period) const {
    return mode() == NumberMode::byMonth ? head_ + period : period;
}

Numbering::Draw Numbering::draw(Date date, bool recheck) const {
    return isDated() ? drawIn(periodOf(date), recheck) : drawIn({}, recheck);
}

// The answers come back in the order asked: the counter first, then the stored numbers, then those
// in history. The indexes into `found` below depend on this.
Numbering::Draw Numbering::drawIn(const QString& period, bool recheck) const {
    Store& store = session_.store;
    Draw draw;
    // The counter and the highest numbers stored are asked together: a server answers them in one round trip.
    std::vector<Query> asked;
    if (isDated()) {
        draw.numbers = {prefixOf(period), option_.digits};
        draw.counted = {period, option_.digits};
        draw.counter = kind_.periodCounter;
        asked.push_back(draw.counted.highestAsked(*draw.counter));
    } else {
        draw.numbers = draw.counted = {head_, option_.digits};
        draw.counter = kind_.counter;
        asked.push_back(from(tableOf(*draw.counter)).select({*draw.counter}).limit(1));
    }
    const bool checksStored = recheck && kind_.stored;
    // A number carried forward to history stays taken.
    const ColumnDef* twin = checksStored ? carriedForwardTwin(*kind_.stored) : nullptr;
    // The catalogue may know a history table that this store does not have; it must not be asked
    // for then.
    if (twin && !store.hasTable(twin->table))
        twin = nullptr;
    if (checksStored)
        asked.push_back(draw.numbers.highestAsked(*kind_.stored));
    if (twin)
        asked.push_back(draw.numbers.highestAsked(*twin));
    const std::vector<WorkTable> found = store.fetchTogether(asked);
    if (isDated()) {
        // A period without a counter row gives 0, so its first serial is 1.
        const qint64 last = draw.counted.highestFrom(store, *draw.counter, false, found[0]).value_or(0);
        draw.counterRows = *draw.counter == draw.counted.format(last);
        // Only a row among those just read counts as stored. Otherwise storeCounter() must find
        // out by the number of rows changed whether to insert.
        draw.counterStored = std::ranges::any_of(
            found[0], [&](const Row& row) { return row.at(0).toText() == draw.counted.format(last); });
        draw.counterSerial = last + 1;
    } else {
        // The counter's own head is passed over, so the serial goes on after a change of head.
        draw.counterStored = !found[0].empty();
        // With five digits, a counter at "A00041" gives "00041" and so 42, which under a new head
        // "B" becomes B00042. A missing row or a negative value starts at 1.
        const QString last = found[0].empty() ? QString() : big5::mid(found[0][0].at(0).toText(), 1, option_.digits);
        draw.counterSerial = std::max<qint64>(Decimal::leading(last).toInt(), 0) + 1;
    }
    if (checksStored) {
        draw.highestStored = draw.numbers.highestFrom(store, *kind_.stored, isDated(), found[1]);
        if (twin)
            if (const auto carried = draw.numbers.highestFrom(store, *twin, isDated(), found[2]))
                draw.highestStored = std::max(draw.highestStored.value_or(0), *carried);
    }
    return draw;
}

QString Numbering::preview(Date date) const {
    if (!isCounted())
        return {};
    // By the rule of take(), so that the number shown is the one that the save gives.
    const Draw next = draw(date, option_.rechecked);
    // Empty once the digits are used up, where take() throws. Nothing is reserved, so a number
    // taken elsewhere in the meantime changes what the save gives.
    return next.serial() > next.numbers.capacity() ? QString() : next.numbers.format(next.serial());
}

void Numbering::storeCounter(const Draw& draw, qint64 serial) const {
    Store& store = session_.store;
    const TableDef& counters = tableOf(*draw.counter);
    const QString last = draw.counted.format(serial);
    // Where the draw read the counter's row, the update changes it, under the writer's turn: it goes with what the
    // save sends next, rather than in a round trip of its own to count the rows that it changed.
    if (draw.counterStored) {
        const WritesTogether together(store);
        // The counter is written in the spelling of `counted`. A new period has no row to update,
        // so the other branch inserts one when the update changes none.
        store.update(counters, {{*draw.counter, last}}, draw.counterRows);
    } else if (store.update(counters, {{*draw.counter, last}}, draw.counterRows) == 0) {
        store.insert(counters, Row(counters).set(*draw.counter, last));
    }
}

std::vector<QString> Numbering::storedPeriods() const {
    // Today's period serves only for the lengths, which are the same for every date. By month with
    // head "A" they are 5 and 4, so the period of "A24030007" is read from position 1: 2403.
    // Numbers with another head, too few characters or a period that is not all digits are passed
    // over.
    const qsizetype prefixLength = prefixOf(periodOf({})).size(), periodLength = periodOf({}).size();
    std::set<QString> periods;
    session_.store.forEach(from(tableOf(*kind_.stored)).select({*kind_.stored}), [&](const Row& row) {
        const QString number = row.at(0).toText();
        const QString period = number.mid(prefixLength - periodLength, periodLength);
        if (number.size() >= prefixLength + option_.digits && number.startsWith(prefixOf(period)) &&
            std::ranges::all_of(period, [](QChar c) { return c.isDigit(); }))
            periods.insert(period);
    });
    return {periods.begin(), periods.end()};
}

void Numbering::catchUp() const {
    if (!isCounted() || !kind_.stored)
        return;
    Transaction transaction(session_.store);
    for (const QString& period : isDated() ? storedPeriods() : std::vector{QString()})
        if (const Draw next = drawIn(period, true); next.serial() != next.counterSerial)
            storeCounter(next, std::min(next.serial() - 1, next.numbers.capacity()));
    transaction.commit();
}

QString Numbering::take(Date date, const Log& log) const {
    if (!isCounted())
        return {};
    Store& store = session_.store;
    // Drawn within a save, a part of its transaction, which undoes it whole when the save fails: a level of its own
    // would cost a save on a server two round trips.
    Transaction transaction(store, Transaction::Mode::write, Transaction::Depth::part);
    const Draw next = draw(date, option_.rechecked);
    const qint64 serial = next.serial();
    // Tested before the counter is written, so a refusal leaves it as it was.
    if (serial > next.numbers.capacity())
        throw Refusal(QString(refusals::numbersUsedUp).arg(next.numbers.format(next.numbers.capacity())));
    storeCounter(next, serial);
    transaction.commit();

    const QString number = next.numbers.format(serial);
    if (log && !isDated()) {
        log("STARTA-" + next.numbers.format(next.counterSerial), {});
        log("STARTB-" + next.digitsOf(next.counterSerial),
            next.highestStored ? next.digitsOf(*next.highestStored) : QString());
        if (serial != next.counterSerial)
            log("STARTBB-" + next.digitsOf(serial), {});
        log("STARTC-" + number, {});
    }
    return number;
}

QString Numbering::previewForOrder(const QString& order) const {
    const auto row = session_.store.first(from(tableOf(*kind_.order)).where(*kind_.order == order));
    if (!row)
        return {};
    // The row holds the last suffix issued: order S0012 with 4 gives S0012-005.
    return order.trimmed() + u'-' + zeroFilled((*row)[*kind_.orderSuffix] + 1, orderSuffixDigits);
}

QString Numbering::takeForOrder(const QString& order) const {
    Store& store = session_.store;
    const TableDef& orders = tableOf(*kind_.order);
    // Spans both the reading of the suffix and its update, so that two orders for goods cannot
    // draw the same one. An unknown order returns an empty text and changes nothing.
    Transaction transaction(store);
    const auto row = store.first(from(orders).where(*kind_.order == order));
    if (!row)
        return {};
    const Series suffixes{order.trimmed() + u'-', orderSuffixDigits};
    const qint64 suffix = (*row)[*kind_.orderSuffix] + 1;
    if (suffix > suffixes.capacity())
        throw Refusal(QString(refusals::numbersUsedUp).arg(suffixes.format(suffixes.capacity())));
    store.update(orders, {{*kind_.orderSuffix, suffix}}, rowId(orders) == row->id());
    transaction.commit();
    return suffixes.format(suffix);
}

} // namespace qnvex
