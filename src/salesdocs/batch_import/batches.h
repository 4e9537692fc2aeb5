#pragma once

// Sales that another system lists in a file, an order line a row: kept as a batch (`outpt`, `optitem`) for the clerk
// to look over and correct, then made into a sales slip per order through the one save.

#include "core/session/session.h"

namespace qnvex::salesdocs::batches {

inline const QString caption = "銷貨整批匯入系統";

/// What a line's `chkmk` keeps of the file that its columns cannot: a cell that was no number or no date. Correcting
/// the column clears its mark.
enum Unreadable { quantityUnread = 1, priceUnread = 2, dateUnread = 4 };

/// Reads a comma- or tab-separated text (UTF-8 or Big5) or the first sheet of a workbook, whose first row names the
/// columns, and stores it as a new batch in one transaction. Returns the batch's number. A file that cannot be read,
/// or a heading that names no column, is refused with the row at fault, and nothing is stored; a cell that is no
/// number or no date is kept as a mark on its line, for the review to name.
QString importBatch(Session& session, const QString& path);

/// The day and a count within it.
QString nextBatchNumber(Store& store, const Date& day);

/// The columns that a file's headings may name, by the name of the column or by the caption that the form gives it.
std::optional<ColumnDef> columnHeaded(QStringView heading);

/// What keeps the line from becoming a slip's line, each in a few words; empty when nothing does.
QStringList problemsOf(Session& session, const Row& line);

/// The lines of one order make one slip: those of the same order number, or without one, of the same customer and day.
QString orderOf(const Row& line);

/// What became of one order of a batch.
struct OrderOutcome {
    QString order;
    QString slip;    // blank when refused
    QString refusal; // why
};

/// The orders of the batch that still have lines without a slip. Those made already are left out.
int ordersToMake(Store& store, const QString& batch);

/// Makes a sales slip of each order of the batch whose lines have none yet, each in the save's own transaction, which
/// also marks the lines with the slip and refuses an order that another workstation made meanwhile. An order with a
/// problem, or that the save refuses, is named with why, and the others still go. The batch's totals follow.
std::vector<OrderOutcome> makeSlips(Session& session, const QString& batch);

/// The batch's quantity, that of its lines made into slips, and that of its lines with a problem.
void retotal(Session& session, const QString& batch);

} // namespace qnvex::salesdocs::batches
