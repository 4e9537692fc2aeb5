#pragma once

// The SQL server as the program uses it. Session::onServer() is the way to its tables.

#include "core/session/session.h"
#include "platform/store/odbc/odbc_connection.h"

namespace qnvex {

/// The phrases of forms on the server, which may be tied to a reference value.
namespace pub_phrase {
extern const TableDef table;
inline constexpr auto phmstno = in("pub_phrase", textColumn("phmstno", 40));
inline constexpr auto phrasename = in("pub_phrase", textColumn("phrasename", 60));
inline constexpr auto phrefdata = in("pub_phrase", textColumn("phrefdata", 40));
} // namespace pub_phrase

/// Every table on the server has these, for deletes that only mark a row.
inline constexpr auto deletedMark = numberColumn("delmark", 3, 0);
inline constexpr auto deletedDate = dateColumn("deldate");

/// A new connection as the logged-in user, through the driver of the settings. Fails as `unreachable`.
Store getcnt(Session& session, const QString& server, const QString& database);

/// Says on the server that this workstation works in the books, for as long as its session lasts, so that maintenance
/// keeps out of them meanwhile; nothing where the books are this workstation's. Fails as `locked` while maintenance
/// holds them.
void stayInTheBooks(Session& session);

/// Keeps every other workstation out of the books on the server for as long as it lives, where the books are there
/// and a user has logged in to reach them. Fails as `locked` while any other workstation is in them.
class AloneOnServer {
public:
    explicit AloneOnServer(Session& session);

private:
    std::optional<OdbcConnection::Alone> alone_;
};

/// The tables of ours on a server, with the marks above.
const std::vector<TableDef>& serverTables();
void createServerTable(Store& server, const TableDef& table);

struct ServerStructure {
    int tables = 0;
    int columns = 0; // added to tables that were there
};
/// Adds the tables and columns of ours that the server lacks, in one transaction: when it fails, nothing is added.
/// Unless `always`, only where the server was not last brought up to date by a program of this structure. A column
/// that is added is blank in every row.
ServerStructure updateServerStructure(Store& server, Prompter& prompter, bool always = false);
/// Notes on the server that its tables are those of this program, whatever they are.
void noteServerStructure(Store& server);

/// Looks something up on the server. While that fails it is tried again, as often as the settings allow or until the
/// person stops it; the answer is then nothing. `ask` gives null when the server's answer lacks the wanted column.
std::optional<Value> askServer(Session& session, const std::function<Value()>& ask);

/// The settings strings of a program in the server's table `sysinit`. Both give 1 when it worked, and -1 when the row
/// could not be looked up. Saving: -2 the update failed, -3 the insert failed, -4 no such column. Loading: -2 no row.
int savesqlmark(Session& session, const QString& program, const QString& column);
int getsqlmark(Session& session, const QString& program);

/// A row per program: `prgname`, and a column per settings string.
const TableDef& sysinitTable();

/// The row of `sysinit` that holds the settings strings of a firm whose books are on the server, for both programs.
inline constexpr auto firmSettings = "qnvex";
/// Where the books are on the server, so are the settings strings: once a user is admitted they are read from there,
/// and the first workstation to find none there puts its own.
void takeServerSettings(Session& session);
/// For a session on the server: reads the strings that the server holds now into `settings`, so that a save leaves
/// another workstation's changes standing, and puts them all there.
void readServerSettings(Session& session, Settings& settings);
void putServerSettings(Session& session, const Settings& settings);

} // namespace qnvex
