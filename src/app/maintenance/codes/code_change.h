#pragma once

// The change of a customer's, supplier's, goods item's or warehouse's code in every table that holds it, history and
// every module's database included, in one transaction after a backup. The change sheets (`chgdatac`/`chgitemc` and
// their twins for goods and suppliers) are its record, and the activity log has a row for each table changed. A code
// that is in use already is refused, unless the two are to be merged: a customer or supplier then becomes the other,
// and their balances add up.

#include "core/session/session.h"
#include "schema/code_holders.h"

namespace qnvex::app {

struct CodeChange {
    CodeKind kind = CodeKind::customer;
    QString from, to;
    /// The new code is on file, and the old one is to become it.
    bool merge = false;
};

/// The columns of a preview: each table and column that holds the old code, and its rows.
namespace codepreview {
inline constexpr auto table = textColumn("tablename", 23);
inline constexpr auto column = textColumn("colname", 23);
inline constexpr auto rows = integerColumn("rowcount");
} // namespace codepreview

/// Every table and column that holds the old code, with how many of its rows do. Refuses what
/// cannot be changed: a blank or unknown old code, a new one that is blank, too wide or the same, and one on file
/// unless merging is chosen, which only customers and suppliers can be.
WorkTable previewCodeChange(Session& session, const CodeChange& change);

struct CodeChangeDone {
    /// The change sheet's number; none for a warehouse, which has no sheet.
    QString sheet;
    qint64 rows = 0;
    /// Where the data was kept before.
    QString backup;
};

/// Backs up the data, then changes the code in one transaction, which finds again everything that the preview
/// checked, writes the change sheet and logs each table with its rows.
CodeChangeDone applyCodeChange(Session& session, const CodeChange& change, const QString& program);

} // namespace qnvex::app
