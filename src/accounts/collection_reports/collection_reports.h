#pragma once

// The reports of what one side of the money took in or paid out over a period: the write-offs, with the slips that
// they settled, the returns that they offset and the cheques that they took.

#include "framework/controls/field.h"
#include "framework/form/item.h"
#include "trade/settlement/ledger.h"

namespace qnvex {
class FormRegistry;
}

namespace qnvex::accounts {

/// A side's write-offs as these reports read them: the ledger's tables, live and carried forward to history
/// (`filedIn`), and how the partner is chosen and named. Every query reads a table under its receivable twin's name, so
/// that the receivable columns serve both sides.
struct CollectionBook {
    const trade::Ledger& ledger;
    QString partnerNameCaption;
    Reference partner;
    QString partnerRange; // the caption of the partner range
    QString partnerTip;
    std::function<Item(const ColumnDef& column)> partnerList;

    /// The partner's code in the write-offs, as the queries read them.
    Column<QString> partnerCode() const;
    /// The names of the run's variables for the partner range: lcBctmno and lcEctmno by the prefixes lcB and lcE.
    QString partnerVariable(const QString& prefix) const;
    /// The name of the run's variable for the partner's name: lcCtmname.
    QString partnerNameVariable() const;
    /// The name of the run's variable for a single partner's code: lcCtmno.
    QString partnerCodeVariable() const;
    /// The name of the run's variable for the list of partners: cCtmlist.
    QString listVariable() const;
};

/// What customers paid.
const CollectionBook& receipts();
/// What the firm paid its suppliers.
const CollectionBook& payments();

void registerCollectionReports(FormRegistry& forms);

} // namespace qnvex::accounts
