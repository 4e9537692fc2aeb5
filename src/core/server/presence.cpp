/*
 * Keeps a row for each workstation in the books, with the time it last spoke up, and one random
 * mark for the books as a whole. Entering hangs callbacks on the connection: a beat renews the
 * row, leaving removes it, and a reconnect compares marks before it notes the row again.
 * Maintenance counts the rows of others to learn whether it must keep out. The station's id and
 * the mark it entered under live on the connection.
 */
#include "core/server/presence.h"

#include <QUuid>

namespace qnvex {
namespace {

// Neither table is among the books: a backup neither keeps nor puts back who was in them, nor the mark they bore.
namespace pub_present {
// A UUID without braces has 36 characters, so it fits; the mark below is one too.
inline constexpr auto station = in("pub_present", textColumn("station", 40));
inline constexpr auto seen = in("pub_present", numberColumn("seen", 12, 0));
constexpr ColumnDef columns[] = {station, seen};
constexpr TableDef table{"pub", "pub_present", columns};
} // namespace pub_present

namespace pub_books {
inline constexpr auto mark = in("pub_books", textColumn("mark", 40));
constexpr ColumnDef columns[] = {mark};
constexpr TableDef table{"pub", "pub_books", columns};
} // namespace pub_books

Sql said(std::string_view text) {
    return Sql{std::string(text)};
}

void forgetPresent(OdbcConnection& server, const QString& station) {
    server.run(said("DELETE FROM pub_present WHERE station = ").bind(station));
}

// Deleting first keeps one row a station, and works alike where the row is missing, as after
// refuseWhileOthersPresent has dropped it for its silence.
void notePresent(OdbcConnection& server, const QString& station) {
    forgetPresent(server, station);
    Sql noted = said("INSERT INTO pub_present (station, seen) VALUES (");
    noted.bind(station) << ", " << server.clock() << ")";
    server.run(noted);
}

QString markOf(OdbcConnection& server) {
    const WorkTable marks = server.run(said("SELECT mark FROM pub_books"));
    return marks.empty() ? QString() : marks[0].at(0).toText();
}

} // namespace

const std::vector<TableDef>& presenceTables() {
    static const std::vector<TableDef> tables{pub_present::table, pub_books::table};
    return tables;
}

void enterBooks(OdbcConnection& server, std::function<void(const QString&)> replaced) {
    // Books on a server that no program of this structure has brought up to date yet have neither table.
    if (!server.hasTable(pub_present::table.name) || !server.hasTable(pub_books::table.name))
        return;
    // A second login of the same connection is the same workstation again.
    if (server.leaving)
        server.leaving();
    // leaving() finds the old row by server.station, so it has to run before the id changes; the
    // row left behind would count as another workstation until it lapsed.
    server.station = QUuid::createUuid().toString(QUuid::WithoutBraces);
    notePresent(server, server.station);
    server.booksMark = markOf(server);
    // The mark comes first, so that a station does not note itself in books it never entered.
    // `told` lives in the callback: `replaced` hears of it once, but the throw repeats at each
    // reconnect while the marks differ.
    server.reconnected = [&server, replaced = std::move(replaced), told = false]() mutable {
        if (markOf(server) != server.booksMark) {
            const QString words = "資料庫已在本工作站離線時被還原或移轉,本工作站未寫入任何資料,程式將重新開始";
            if (replaced && !std::exchange(told, true))
                replaced(words);
            throw StoreError(StoreError::Reason::replaced, words);
        }
        notePresent(server, server.station);
    };
    server.leaving = [&server] { forgetPresent(server, server.station); };
    server.keepAlive(presenceBeat, [&server] { notePresent(server, server.station); });
}

void refuseWhileOthersPresent(OdbcConnection& server) {
    if (!server.hasTable(pub_present::table.name))
        return;
    const auto since = [&] {
        Sql since;
        since << server.clock() << " - ";
        since.bind(qint64(server.presenceLasts.count()));
        return since;
    };
    // With the clock at 1000 and presenceLasts at 60, a row seen at 939 is deleted here, and one
    // seen at 940 is counted below.
    server.run(said("DELETE FROM pub_present WHERE seen < ") << since());
    Sql others = said("SELECT COUNT(*) FROM pub_present WHERE station <> ");
    others.bind(server.station) << " AND seen >= " << since();
    if (server.run(others)[0].at(0).toDecimal() > 0)
        throw StoreError(StoreError::Reason::locked, "資料庫使用中,請稍後再試");
}

void markBooksAnew(OdbcConnection& server) {
    if (!server.hasTable(pub_books::table.name))
        server.createTable(pub_books::table);
    const QString mark = QUuid::createUuid().toString(QUuid::WithoutBraces);
    server.run(said("DELETE FROM pub_books"));
    server.run(said("INSERT INTO pub_books (mark) VALUES (").bind(mark) << ")");
    // The reconnect callback compares with this, so without it the connection that gave the new
    // mark would be refused as well.
    server.booksMark = mark;
}

} // namespace qnvex
