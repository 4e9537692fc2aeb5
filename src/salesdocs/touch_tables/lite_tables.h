#pragma once

#include "salesdocs/touch_tables/table_service.h"

namespace qnvex::salesdocs::touch_tables {

/// The lite map's tables: free or dining, kept in one row of `qktable` for the whole area, with the time, the diners
/// and the amount of table n in its columns numbered n. Only the session's own store: there is no server copy.
class LiteTables {
public:
    LiteTables(Session& session, QString area, Clock clock);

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
};

} // namespace qnvex::salesdocs::touch_tables
