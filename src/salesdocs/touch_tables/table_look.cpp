/*
 * Turns rows of qktable into what a tile shows. lookOf reads a table that has a row of its own,
 * memberLookOf starts from that look and puts the main table's bar and lights over it, and
 * liteLookOf reads one table out of an area's shared row. All three take their bar from
 * diningFraction, which rests on minutesSince. Nothing here reads the clock or the store: the
 * caller passes the time and the rows.
 */
#include "salesdocs/touch_tables/table_look.h"

#include "core/settings/dining_tables.h"
#include "schema/tables/qktable.h"

namespace qnvex::salesdocs::touch_tables {

// The size counts only when a second comma closes it, and without a comma nothing is taken:
// "Arial,14," gives Arial and 14, "Arial,14" only the name, and "Arial" neither.
TileFont fontOf(const QString& text) {
    const QStringList parts = text.trimmed().split(u',');
    TileFont font;
    if (parts.size() < 2)
        return font;
    if (!parts[0].trimmed().isEmpty())
        font.name = parts[0].trimmed();
    if (parts.size() > 2 && !parts[1].trimmed().isEmpty())
        font.size = int(Decimal::leading(parts[1].trimmed()).toInt());
    return font;
}

int minutesSince(const QString& intime, const QDateTime& now) {
    const QString time = intime.trimmed();
    const QDateTime opened(now.date(), QTime(time.left(2).toInt(), time.mid(3, 2).toInt()));
    // The time is placed on today's date, so one from before midnight comes out negative: 23:50
    // seen at 00:10 is -1420 minutes, and adding 1440 makes it 20.
    qint64 minutes = opened.secsTo(now) / 60;
    if (minutes < 0)
        minutes += 24 * 60;
    return int(minutes);
}

std::optional<Decimal> diningFraction(const QString& intime, const Decimal& allowed, const QDateTime& now) {
    const qint64 limit = allowed.truncated().toInt();
    if (limit <= 0)
        return std::nullopt;
    // Whole-number division cuts instead of rounding: 50 of 90 minutes gives 5555, so 0.5555.
    const qint64 tenThousandths = qint64(minutesSince(intime, now)) * 10000 / limit;
    return (Decimal(tenThousandths) / Decimal(10000)).abs();
}

namespace {

constexpr int merged = 1; // qktable.tablebind of a merged group's tables

QString dinersText(int people, const Decimal& amount, bool showsAmount, int decimals) {
    QString text = QString::number(people) + "人";
    if (showsAmount && !amount.isZero())
        text += "$" + amount.toFixed(decimals);
    return text;
}

/// The bar at `fraction` of the time allowed, and the warnings past their parts of it.
void showDiningTime(TileLook& look, const Decimal& fraction, const Settings& settings) {
    look.bar = fraction;
    const int first = settings[setting::tableFirstWarningPercent];
    const int second = settings[setting::tableSecondWarningPercent];
    // A first percentage of 0 stands for 80, while a second of 0 turns that warning off. The share
    // has to be passed, not just reached: at 80, 72 of 90 minutes is 0.8 and stays dark, 73 is
    // 0.8111 and lights.
    look.firstWarning = fraction > Decimal(first == 0 ? 80 : first) / Decimal(100);
    look.secondWarning = second != 0 && fraction > Decimal(second) / Decimal(100);
}

} // namespace

TileLook lookOf(const Row& table, const Settings& settings, int amountDecimals, const QDateTime& now) {
    TileLook look;
    look.state = table[qktable::nowcond].trimmed();
    // A free table of a merged group says so, so that the group does not look like free tables on their own.
    if (look.state.isEmpty() && table[qktable::tablebind] == merged)
        look.state =
            table[qktable::btableno].trimmed().isEmpty() ? "併桌" : "併入" + table[qktable::btableno].trimmed();
    look.time = table[qktable::intime].trimmed();
    Decimal amount = table[qktable::tamount];
    const int surcharge = settings[setting::tableSurchargePercent];
    // The surcharge is added for display only, and a settled table shows its amount as stored.
    // With 10 percent and two decimals, 860.50 shows as 946.55.
    if (look.state != settled && surcharge != 0)
        amount = (amount * (Decimal(100 + surcharge) / Decimal(100))).rounded(amountDecimals);
    look.diners =
        dinersText(table[qktable::inpeople], amount,
                   settings[setting::tableAmountAfterDiners] && !table[qktable::tamount].isZero(), amountDecimals);
    // A state outranks the table's own colour. The text given above to a free table of a merged
    // group matches none of the three, so such a table still takes its own colour or the empty
    // shade.
    if (look.state == dining)
        look.shade = Shade::dining;
    else if (look.state == settled)
        look.shade = Shade::settled;
    else if (look.state == reserved)
        look.shade = Shade::reserved;
    else if (table[qktable::tbcolor] > 0) {
        look.shade = Shade::own;
        look.ownColour = table[qktable::tbcolor];
    }
    const bool printed = table[qktable::prncond] == 1;
    // Only a lit mark is set here, because a free table returns below before the mark can be set
    // to false; it then stays unset and the tile keeps its earlier one.
    if (printed)
        look.printed = true;
    look.compact = settings[setting::tableCompactSplitTiles] && table[qktable::zrmark] == 1;
    if (look.time.isEmpty()) {
        if (table[qktable::zrmark] == 1) { // the tables of a split show a free table plainly
            look.bar = Decimal(0);
            look.firstWarning = look.secondWarning = look.printed = false;
        }
        return look;
    }
    look.printed = printed;
    if (const auto fraction = diningFraction(look.time, table[qktable::usetime], now))
        showDiningTime(look, *fraction, settings);
    return look;
}

TileLook memberLookOf(const Row& member, const Row& main, const Settings& settings, int amountDecimals,
                      const QDateTime& now) {
    TileLook look = lookOf(member, settings, amountDecimals, now);
    const QString time = main[qktable::intime].trimmed();
    if (look.time.isEmpty() || time.isEmpty())
        return look;
    // This replaces the bar and lights that lookOf worked out from the member's own time and
    // usetime.
    showDiningTime(look, diningFraction(time, main[qktable::usetime], now).value_or(Decimal(0)), settings);
    return look;
}

TileLook liteLookOf(const Row& area, int number, int amountDecimals, const QDateTime& now) {
    const TableDef& table = qktable::table;
    TileLook look;
    // The time alone decides whether a lite table is in use, so there is no settled or reserved
    // look. The minutes allowed are one value for the whole area.
    look.time = area.value(table.numbered("ttime", number).name).toText().trimmed();
    look.state = look.time.isEmpty() ? QString() : dining;
    look.diners = dinersText(int(area.value(table.numbered("tmqty", number).name).toDecimal().toInt()),
                             area.value(table.numbered("tamo", number).name).toDecimal(), true, amountDecimals);
    const int colour = int(area.value(table.numbered("tabcolor", number).name).toDecimal().toInt());
    if (!look.time.isEmpty())
        look.shade = Shade::dining;
    else if (colour > 0) {
        look.shade = Shade::own;
        look.ownColour = colour;
    }
    if (!look.time.isEmpty())
        look.bar = diningFraction(look.time, area[qktable::usetime], now);
    return look;
}

} // namespace qnvex::salesdocs::touch_tables
