#pragma once

// Product serial numbers: one record each, naming the receiving slip that the unit came in on and the sales slip, sales
// return or purchase return that it last went out, came back or went back on, and a movement (`pdsnio`) for each slip
// that it was recorded on, in their order. A serial number is received once and sold once: a sale takes a unit in
// stock, and while the sale that it went out on stands, no other slip sells it, until the return that brought it back
// is recorded, as the return's save does. Only a serial number's latest movement is taken back, so every slip that it
// names stays as it was. Every write goes through `recordSlip`, `bringBack` or `refuseConflicts`, inside its
// transaction, so that two workstations cannot sell one unit twice.

#include "core/session/session.h"
#include "platform/store/work_table.h"
#include "trade/document/document.h"

namespace qnvex::trade::serials {

/// The slip kinds that a serial number names, as its `intype` and `outype` hold them.
inline const QString received = "進貨";
inline const QString sold = "銷貨";
inline const QString returned = "銷退";
inline const QString returnedToSupplier = "進退";

/// The slip that the serial form was opened for.
struct Slip {
    QString kind;
    QString number;
    QString partner;
    Date date;
    /// The slip's line whose units the form shows, by its id; 0 for every line.
    RowId line = 0;
};

/// The units of the slip's goods lines, or of its one line, one row per unit (goods, name, lot, price), each with the
/// serial number that names the slip for it where one does (`pdsn.sno`), in the order of the lines.
WorkTable unitsOf(Session& session, const Slip& slip);

/// Records the serial numbers of the units that `unitsOf` gave, in one transaction: each typed one names the slip, and
/// a serial number that named the slip for those units and is no longer typed is let go of it, back to where its
/// movement before left it. Refuses the whole where one is refused, naming it, and where a serial number is typed
/// twice.
void recordSlip(Session& session, const Slip& slip, const WorkTable& units);

/// The serial numbers of the goods that the slip may take: for a sale those in stock, for a sales return those sold on
/// the slip that it names (or, naming none, to its customer), for a purchase return those in stock that came in on the
/// receiving slip that it names; none for a receiving slip, which brings in new ones.
WorkTable takeable(Session& session, const Slip& slip, const QString& goods);

/// Inside the delete's transaction of the serial number's record: its movements go with it.
void forget(Store& store, const QString& serial);

/// Inside a writing transaction: refuses a record that a stored one (`stored`, null for a new one) may not become:
/// a number that is on file already, goods not on file, a slip not on file or without as many units of the goods as
/// serial numbers name it, a second receipt, a sale of a unit not in stock or while the first sale stands, a return of
/// another slip, and a new number or goods for a serial number that has moved.
void refuseConflicts(Store& store, const Row& draft, const Row* stored);

/// Whether the serial numbers are kept by a linked repair system: the local forms then only read them.
void refuseWhileLinked(Session& session);

/// Fills what a sale gives the record: the customer and his contacts, the dates bought and of the warranty, whose
/// length is the record's own (`watype`, months) or else the setting's.
void takeSale(Session& session, Row& record, const QString& customer, const Date& day);

/// The last day under warranty of a unit sold on the day, for so many months.
Date warrantyEnd(const Date& start, int months);

/// Outside the save's transaction of a sales return that names its sale: where it brings back fewer units of goods
/// than the sale's serial numbers still out, asks which of those came back, one by one, into the draft's
/// `chosenSerials`. Refuses where the clerk cancels or chooses too few, so that nothing is stored.
void chooseReturned(Session& session, Document& draft);

/// Inside the save's transaction, once the sales return is written: each goods brought back of which its sale's serial
/// numbers are still out takes them back, all where they are no more than its units that no serial number names yet,
/// and otherwise those chosen. Refuses where the choice no longer fits, so that no unit comes back with its serial
/// number still sold.
void bringBack(Session& session, const Document& written);

/// Marks the records printed on the day: `pmark` 1 and `prndate`.
void markPrinted(Session& session, const QStringList& numbers, const Date& day);

} // namespace qnvex::trade::serials
