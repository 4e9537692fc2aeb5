#pragma once

// The write-offs that a report of receipts chooses, and the slips, returns and cheques under each.

#include "accounts/collection_reports/collection_reports.h"
#include "core/output/criteria.h"
#include "core/session/session.h"

namespace qnvex::accounts {

/// The write-offs of the period, of the partner range, the partner list and, where the form has it, the department
/// range: live ones first, then those carried forward to history when the criteria take them.
struct WriteOffChoice {
    const CollectionBook& book;
    const Criteria& criteria;
    Condition wanted;

    /// Each write-off with the partner's name, and the department's where asked, in the order given; the history
    /// rows follow the live ones in the same order. Of its columns, those that the layout reads and `needs`.
    WorkTable fetch(Session& session, const std::vector<SortKey>& order, const std::vector<ColumnDef>& needs,
                    bool namesDepartments) const;
    /// The numbers of those write-offs, for choosing their lines.
    Condition numbers(const Column<QString>& cashino) const;
};

WriteOffChoice chooseWriteOffs(const CollectionBook& book, const Criteria& criteria, bool byDepartment);

/// One row per settled slip, offset return and, with `cheques`, cheque of each write-off, with the write-off's amounts
/// on its last row only (its total on every row), ordered by write-off. A write-off without lines gives no row.
WorkTable writeOffLines(Session& session, const WriteOffChoice& choice, bool cheques);

/// The sums of the write-offs' amounts over the detail rows, each write-off once: lnTcashpay to lnTttpay.
std::map<QString, Value> detailSums(const WorkTable& rows);

/// The decimals of the run: cQtydec, cPridec and cAmodec.
std::map<QString, Value> decimalsOf(const Session& session, const CollectionBook& book);
int amountDecimalsOf(const Session& session, const CollectionBook& book);

} // namespace qnvex::accounts
