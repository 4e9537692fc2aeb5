#pragma once

#include "core/session/session.h"

namespace qnvex {

/// The decimals of amounts in that currency. One that is not on file has those of all other amounts.
int getcurdec(const Session& session, const QString& code);
/// What getcurdec() reads, to ask it ahead (`Store::Asked::first`).
Query curdecAsked(const QString& code);

} // namespace qnvex
