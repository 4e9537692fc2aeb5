#pragma once

// What a return knows of the lending line that it names.

#include "core/session/session.h"

namespace qnvex::trade {

/// The lending line `pkno` of a lending slip, as stored now: how much was lent, and how much of it is still out.
struct LentLine {
    Decimal lent;
    Decimal outstanding;
};

/// The line that a return names by lending slip and line id; none for id 0, which a line not taken from the lending
/// slip carries, or when the slip has no such line.
std::optional<LentLine> lentLine(Store& store, const QString& lending, int pkno);

/// The lent and outstanding quantities of each line that names one, 0 for the others, keyed as `lentLine`.
LentLine lentOrNothing(Store& store, const QString& lending, int pkno);

/// The lines of a lending slip that have something out and are not closed.
Condition outstandingOf(const QString& lending);

/// The lending line that a return's line of goods returns where it names none: the first line of the lending slip,
/// by id, of its goods and of its lot where it has one, that has something out and that no other line of the return
/// takes back from. None where the slip lends no such goods. The lending line comes as stored, with every column.
std::optional<Row> lentLineFor(Store& store, const QString& lending, const Row& line, std::span<const Row> others);

} // namespace qnvex::trade
