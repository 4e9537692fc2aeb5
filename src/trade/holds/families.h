#pragma once

// The holds by family, each family in a file of its own beside this header, and the few rules that several families
// share. `holds.cpp` assembles the one table of holds from the families, in the order in which a refusal names what
// holds a document first; a new holder goes into the file of its family and is added to that table.

#include "trade/document/columns.h"
#include "trade/document/posting_policy.h"
#include "trade/holds/holds.h"
#include "trade/settlement/ledger.h"

#include <map>

namespace qnvex::trade::holds {

/// A document that another names for its partner's goods keeps its partner.
inline QString partnerMisfit(const ColumnDef& partner, const QString& caption, const Row& draft, const Row& stored) {
    return draft.value(partner.name).toText().trimmed() != stored.value(partner.name).toText().trimmed()
               ? QString(refusals::unchangeable).arg(caption)
               : QString();
}

using GoodsQuantities = std::map<QString, Decimal>;

GoodsQuantities movedBy(const auto& lines, const PostingPolicy& posting) {
    GoodsQuantities moved;
    for (const Row& line : lines)
        if (posting.moves(line))
            moved[line[common::goodno]] += line[common::tradeqty];
    return moved;
}

/// What the quantities hold of the goods item, 0 where they hold none.
inline Decimal quantityOf(const GoodsQuantities& quantities, const QString& goods) {
    const auto found = quantities.find(goods);
    return found == quantities.end() ? Decimal() : found->second;
}

// Money owed and what settles it (`settlements.cpp`), each document called by the name that its side's ledger gives it.
void addSettlement(std::vector<Hold>& holds, const Ledger& ledger, const QString& says);
void addAdvances(std::vector<Hold>& holds, const Ledger& ledger, const QString& order, const QString& paid,
                 Column<QString> orderLines);
void addCheques(std::vector<Hold>& holds, const Ledger& ledger);
void addAdvanceCheques(std::vector<Hold>& holds, const Ledger& ledger);

// Orders and what moves them (`orders.cpp`).
void addOrders(std::vector<Hold>& holds);
void addDistributions(std::vector<Hold>& holds);
void addReturnedSlips(std::vector<Hold>& holds);
void addExportInvoices(std::vector<Hold>& holds);

// Stock documents and their lots (`stock.cpp`).
void addIssueReceipts(std::vector<Hold>& holds);
void addReturnedLendings(std::vector<Hold>& holds);

// Invoices and allowances (`invoices.cpp`).
void addInvoicedSlips(std::vector<Hold>& holds);
void addAllowances(std::vector<Hold>& holds);
void addCertifiedReturns(std::vector<Hold>& holds);

// Serial numbers (`serials.cpp`).
void addSerialNumbers(std::vector<Hold>& holds);

// The customers' counters (`counters.cpp`).
void addCounterReturns(std::vector<Hold>& holds);
void addCounterSales(std::vector<Hold>& holds);
void addBilledCounts(std::vector<Hold>& holds);
void addCommissionSettlements(std::vector<Hold>& holds);
void addCounterDistributions(std::vector<Hold>& holds);

// Cost sheets (`costs.cpp`).
void addLandedCosts(std::vector<Hold>& holds);
void addBrokers(std::vector<Hold>& holds);

// Projects (`projects.cpp`).
void addProjects(std::vector<Hold>& holds);

} // namespace qnvex::trade::holds
