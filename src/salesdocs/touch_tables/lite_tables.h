#pragma once

#include "salesdocs/touch_tables/table_service.h"

namespace qnvex::salesdocs::touch_tables {

/// The most tables that the row of a lite area has columns for.
inline constexpr int mostLiteTables = 30;

/// The areas of the lite map: those kept in a row of their own, without a table key.
QStringList liteAreas(Store& store);

/// Makes an area of the lite map with tables 1 to `tables`, each as long as `minutes` allows.
void makeLiteArea(Store& store, const QString& area, int tables, const Decimal& minutes);

/// The lite map's tables: free or dining, kept in one row of `qktable` for the whole area, with the time, the diners
/// and the amount of table n in its columns numbered n. Table n's number is n, and the area's `imaxno` in `qkarea`
/// says how many tables it has. Only the session's own store: there is no server copy.
class LiteTables {
public:
    LiteTables(Session& session, QString area, Clock clock);

    /// How many tables the area has.
    int count();
    /// Changes how many tables the area has and the minutes allowed at each, and the colour of table `table` when
    /// it is free (none for 0). Refuses to leave out a table that is dining.
    void storeLayout(int tables, const Decimal& minutes, int table, int colour);

    /// A tap on table n, whose number the map shows, by the map's command: order, clear or move; any other does
    /// nothing.
    After tap(MapChoice& map, int table, const QString& number);
    /// The tables chosen to clear become free.
    After clearPicked(MapChoice& map);
    /// How table n shows; none without a row for the area.
    std::optional<TileLook> look(int table);

private:
    After move(MapChoice& map, int table, const QString& number);
    std::optional<Row> area();

    Session& session_;
    QString area_;
    Clock clock_;
    std::map<int, QString> numbers_; // of the tables chosen to clear, as the map shows them
};

/// The ordering screen's write to lite table n of the area: in use from the time the guests sat down, which a table
/// that is in use keeps, with their number and amount. A lite table stays in use until it is cleared, even once paid.
void serveLiteTable(Store& store, const QString& area, int table, const Serving& serving);

} // namespace qnvex::salesdocs::touch_tables
