#pragma once

// Product serial numbers: one record each, naming the receiving slip that the unit came in on and the sales slip, or
// the sales return, that it last went out or came back on. A serial number is received once and sold once: while the
// sale that it went out on stands, no other slip sells it, until the clerk records the return that brought it back.
// Every write goes through `store` below, inside its transaction, so that two workstations cannot sell one unit twice.

#include "core/session/session.h"
#include "platform/store/work_table.h"

namespace qnvex::stockdocs::serials {

/// The slip kinds that a serial number names, as its `intype` and `outype` hold them.
inline const QString received = "進貨";
inline const QString sold = "銷貨";
inline const QString returned = "銷退";

/// The slip that the serial form was opened for.
struct Slip {
    QString kind;
    QString number;
    QString partner;
    Date date;
};

/// The units of the slip's goods lines, one row per unit (goods, name, lot, price), each with the serial number that
/// names the slip for it where one does (`pdsn.sno`), in the order of the lines.
WorkTable unitsOf(Session& session, const Slip& slip);

/// Records the serial numbers of the slip's units, in one transaction: each typed one names the slip, and a serial
/// number that named the slip and is no longer typed is let go of it. Refuses the whole where one is refused, naming
/// it, and where a serial number is typed twice.
void recordSlip(Session& session, const Slip& slip, const WorkTable& units);

/// Inside a writing transaction: refuses a record that a stored one (`stored`, null for a new one) may not become:
/// a number that is on file already, goods not on file, a slip not on file or without as many units of the goods as
/// serial numbers name it, a second receipt, a second sale while the first stands, a return of another slip.
void refuseConflicts(Store& store, const Row& draft, const Row* stored);

/// Whether the serial numbers are kept by a linked repair system: the local forms then only read them.
void refuseWhileLinked(Session& session);

/// Fills what a sale gives the record: the customer and his contacts, the dates bought and of the warranty, whose
/// length is the record's own (`watype`, months) or else the setting's.
void takeSale(Session& session, Row& record, const QString& customer, const Date& day);

/// The last day under warranty of a unit sold on the day, for so many months.
Date warrantyEnd(const Date& start, int months);

/// Marks the records printed on the day: `pmark` 1 and `prndate`.
void markPrinted(Session& session, const QStringList& numbers, const Date& day);

} // namespace qnvex::stockdocs::serials
