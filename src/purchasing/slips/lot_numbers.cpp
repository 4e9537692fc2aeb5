/*
 * Gives lot numbers to the lines of a slip, in the form that a setting chooses. `numberLots` walks
 * the lines, `lotNumber` picks the form, and `nextSerial` raises a stored counter for the forms
 * that count. The counter is written back as each number is taken, so the next line of the same
 * slip goes on from there.
 */
#include "core/calendar/calendar.h"
#include "core/settings/lots.h"
#include "platform/values/text.h"
#include "purchasing/slips/rules.h"
#include "schema/catalogue.h"
#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/lotdseqno.h"
#include "schema/tables/lotgseqno.h"
#include "schema/tables/lotsseqno.h"
#include "schema/tables/seqno.h"

namespace qnvex::purchasing {
namespace {

/// The choices of setting 8:75.
enum class LotRule { slipNumber, serial, byDay, bySupplier, byGoods, byMonth, typed, supplierAndSlip };

/// Raises a counter by one and gives its nine digits. The row is made when it is missing; `head` is stored in front.
QString nextSerial(Store& store, const Column<QString>& counter, const std::optional<Column<QString>>& keyColumn,
                   const QString& key, const QString& head = {}) {
    const TableDef& table = tableOf(counter);
    // Without a key column the condition is empty, and the table's first row holds the one
    // counter.
    const auto before = store.first(from(table).where(keyColumn ? *keyColumn == keyColumn->fit(key) : Condition()));
    Row row = before.value_or(Row(table));
    // Only the last nine characters count, so a stored head is passed over: L000000041 gives
    // 000000042, and an empty counter gives 000000001.
    const QString digits = zeroFilled(row[counter].right(9).toLongLong() + 1, 9);
    row.set(counter, head + digits);
    if (keyColumn)
        row.set(*keyColumn, key);
    if (before)
        store.update(table, *before, row);
    else
        store.insert(table, row);
    return digits;
}

QString lotNumber(Session& session, const Row& slip, const Row& line) {
    // The prefix is the counter's key as well as its head, so each key counts by itself: the first
    // lot of goods A1 is A1000000001.
    const auto counted = [&](const QString& prefix, const Column<QString>& counter, const Column<QString>& key) {
        return prefix + nextSerial(session.store, counter, key, prefix);
    };
    const Date date = slip[inp::tradedate].isEmpty() ? session.today() : slip[inp::tradedate];
    const QString day = dayDigits(date, session.dateStyle());
    switch (LotRule(session.settings[setting::lotNumbering])) {
    case LotRule::slipNumber:
        return slip[inp::tradeno];
    case LotRule::serial:
        return "L" + nextSerial(session.store, seqno::lotseqno, {}, {}, "L");
    case LotRule::byDay:
        return counted(day, lotdseqno::seqno, lotdseqno::dayno);
    case LotRule::bySupplier:
        return counted(slip[inp::supno], lotsseqno::seqno, lotsseqno::supno);
    case LotRule::byGoods:
        return counted(line[ipitem::goodno], lotgseqno::seqno, lotgseqno::goodno);
    // Shares the table of the daily counters, under a key cut to six characters.
    case LotRule::byMonth:
        return counted(day.left(6), lotdseqno::seqno, lotdseqno::dayno);
    case LotRule::supplierAndSlip:
        return slip[inp::supno] + slip[inp::tradeno];
    // Lots to be typed, and settings outside the list, leave the line blank.
    default:
        return {};
    }
}

} // namespace

void numberLots(Session& session, trade::Document& slip) {
    for (Row& line : slip.lines)
        if (line[ipitem::lotno].isEmpty())
            line.set(ipitem::lotno, lotNumber(session, slip.header, line));
}

} // namespace qnvex::purchasing
