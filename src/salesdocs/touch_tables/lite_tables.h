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
    std::map<int, QString> numbers_; // of the tables chosen to clear, as the map shows them
};

/// The ordering screen's write to lite table n of the area: in use from the time the guests sat down, which a table
/// that is in use keeps, with their number and amount. A lite table stays in use until it is cleared, even once paid.
void serveLiteTable(Store& store, const QString& area, int table, const Serving& serving);

} // namespace qnvex::salesdocs::touch_tables
