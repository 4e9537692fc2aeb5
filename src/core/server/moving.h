#pragma once

#include "core/session/session.h"
#include "platform/store/odbc/odbc_connection.h"

namespace qnvex {

/// Copies the books of the run's file to its server, every table of them or none, each in its stored order. Refuses
/// a server that holds any row of them: two sets of books do not go together. `progress` is told after each table.
void moveBooksToServer(Session& session, const std::function<void(int done, int total)>& progress = {});

/// Inside the transaction that has put a whole set of books on the server, by the move or a restore: gives them a new
/// mark, so that a workstation that was away learns of them as it comes back, and has the server count what each table
/// now holds, so that it plans the first questions by that rather than as if every table were empty.
void booksPutInPlace(OdbcConnection& server);

} // namespace qnvex
