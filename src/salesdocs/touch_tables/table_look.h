#pragma once

#include "core/settings/settings.h"
#include "platform/store/row.h"

#include <QDateTime>
#include <functional>
#include <optional>

namespace qnvex::salesdocs::touch_tables {

/// What a dining table's `nowcond` holds; blank is a free table.
inline const QString dining = QStringLiteral("用餐中");
inline const QString settled = QStringLiteral("已結帳");
inline const QString reserved = QStringLiteral("保留中");

/// The time of day, asked each time it is needed, so that tests set it.
using Clock = std::function<QDateTime()>;

/// Which of the map's colours a table's body takes.
enum class Shade { own, empty, dining, settled, reserved };

/// How a tile shows a table. What is left out keeps what the tile showed before.
struct TileLook {
    QString state;
    QString time;   // HH:MM
    QString diners; // 4人, or 4人$860.50
    Shade shade = Shade::empty;
    int ownColour = 0;          // with Shade::own
    std::optional<Decimal> bar; // the dining-time bar, as a part of the tile's width, which it may exceed
    /// The width in points that `bar` is a part of, where it is not the tile's own: a merged table shows its main
    /// table's bar at the same length.
    std::optional<int> barOf;
    std::optional<bool> firstWarning;
    std::optional<bool> secondWarning;
    std::optional<bool> printed;
    bool compact = false; // a table of a split shows only its number and time
};

/// The caption's font from a text such as "Arial,14,": the name before the first comma, the size after it.
struct TileFont {
    std::optional<QString> name;
    std::optional<int> size;
};
TileFont fontOf(const QString& text);

/// The whole minutes since a table was opened at `intime` (HH:MM) today; a table opened before midnight counts on
/// into the next day.
int minutesSince(const QString& intime, const QDateTime& now);

/// Minutes passed over the minutes allowed, cut to four decimals; none when no time is allowed.
std::optional<Decimal> diningFraction(const QString& intime, const Decimal& allowed, const QDateTime& now);

/// A row of `qktable` as its tile shows it.
TileLook lookOf(const Row& table, const Settings& settings, int amountDecimals, const QDateTime& now);

/// A table of a merged group as its tile shows it: its own row, with the dining-time bar and lights of the group's
/// main table, whose time the group shares. A bar of none and no lights where the main table allows no time; the
/// caller gives the width of the main table's tile.
TileLook memberLookOf(const Row& member, const Row& main, const Settings& settings, int amountDecimals,
                      const QDateTime& now);

/// Table `number` of the one row in which the lite map keeps an area.
TileLook liteLookOf(const Row& area, int number, int amountDecimals, const QDateTime& now);

} // namespace qnvex::salesdocs::touch_tables
