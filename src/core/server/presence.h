#pragma once

// Who is in the books on a server, and which books they are. A workstation that has logged in says every little while
// that it is there, so that maintenance keeps out of the books also while its connection is lost for a moment; and the
// books bear a mark that a restore or a move gives anew, so that a workstation that comes back after one learns that
// the books it was in are gone before it reads or writes anything.

#include "platform/store/odbc/odbc_connection.h"

#include <chrono>

namespace qnvex {

/// Where the workstations say that they are there, and the mark of the books: tables of the server that are not among
/// the books, so that a backup neither keeps nor puts back either. The structure update makes them.
const std::vector<TableDef>& presenceTables();

/// How often an open workstation says that it is there.
inline constexpr std::chrono::seconds presenceBeat{20};

/// Notes this workstation present in the books that the connection reaches, and keeps it so for as long as the
/// connection lives: every beat, and first thing when the connection comes back, where it also refuses books that are
/// not those it entered, telling `replaced` so once. The connection's hold on the books is taken already.
void enterBooks(OdbcConnection& server, std::function<void(const QString&)> replaced = {});

/// Fails as `locked` where another workstation has said within the connection's `presenceLasts` that it is in the
/// books; those silent for longer are forgotten.
void refuseWhileOthersPresent(OdbcConnection& server);

/// Gives the books a new mark, inside the transaction that put them in place, and keeps it as the connection's own.
void markBooksAnew(OdbcConnection& server);

} // namespace qnvex
