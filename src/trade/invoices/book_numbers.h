#pragma once

// Every number of a book's ranges as the slips, the registers and the voids hold it, so that a book is accounted for
// number by number: what was issued and to which slip, what was voided, and what was never used.

#include "trade/invoices/invoices.h"

namespace qnvex::trade::invoices {

/// Where a number of a book stands. Each number stands in one place only: issued, voided or unused.
enum class NumberState { issued = 1, voided = 2, unused = 3 };

/// One number, or a stretch of unused numbers in a row.
struct NumberStretch {
    QString first, last; // whole invoice numbers, letters and eight digits
    qint64 count = 1;
    NumberState state = NumberState::unused;
    /// Unused numbers behind the range's counter: the book has passed them and will not give them.
    bool passed = false;
    Holder holder = Holder::none;
    /// The slip that holds the number, or that it was drawn for, with its date, customer, total and data group.
    QString slip;
    Date date;
    QString customer;
    Decimal total;
    QString group;
};

/// A range of a book with its numbers from the start to the end, in order. The counts of the stretches add up to the
/// range.
struct RangeAccount {
    Range range = Range::triplicate;
    QString letters, start, end, counter;
    std::vector<NumberStretch> stretches;
    qint64 size() const;
    qint64 count(NumberState state) const;
};

/// The ranges that the book uses and that have their letters, a start and an end not below it; each range reads what
/// holds its numbers once from each table.
std::vector<RangeAccount> accountOf(Store& store, const Row& book);

} // namespace qnvex::trade::invoices
