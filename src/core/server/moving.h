#pragma once

#include "core/session/session.h"

namespace qnvex {

/// Copies the books of the run's file to its server, every table of them or none, each in its stored order. Refuses
/// a server that holds any row of them: two sets of books do not go together. `progress` is told after each table.
/// Once they are there, the server counts what each table holds, so that it plans the first questions by that rather
/// than as if every table were empty until its own upkeep came round to them.
void moveBooksToServer(Session& session, const std::function<void(int done, int total)>& progress = {});

} // namespace qnvex
