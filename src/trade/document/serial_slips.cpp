/*
 * Derives the list of serial-number slips from the document kinds, so that tables, captions and
 * posting rules are those the documents themselves use. serialSlips() builds the list once, and
 * serialSlipTables() then tells for an entry which pairs of tables to search.
 */
#include "trade/document/serial_slips.h"

#include "schema/catalogue.h"
#include "schema/tables/inpback.h"
#include "schema/tables/outback.h"
#include "schema/tables/pdsn.h"
#include "trade/document/kinds.h"

namespace qnvex::trade {
namespace {

/// The slip as its kind has it: what a message calls it and its partner, its tables and the lines that move goods.
SerialSlip slipOf(const DocumentKind& kind, const QString& serialKind, const Column<QString>& names,
                  const Column<QString>& kindColumn, std::optional<Column<QString>> returns = {}) {
    // The kind must have a partner and a posting policy, as both are dereferenced unchecked. The
    // line table's number column has the header column's name, the same name under which
    // copyHeaderToLines() writes it.
    return {serialKind,
            kind.documentName,
            kind.partner->caption,
            kind.table,
            kind.number,
            kind.partner->column,
            kind.lines.table,
            in(kind.lines.table->name, kind.number),
            *kind.lines.posting,
            names,
            kindColumn,
            returns};
}

} // namespace

const std::vector<SerialSlip>& serialSlips() {
    // Built on the first call and shared by reference afterwards.
    static const std::vector<SerialSlip> all{
        slipOf(kinds::receiving(), "進貨", pdsn::itradeno, pdsn::intype),
        slipOf(kinds::salesSlip(), "銷貨", pdsn::otradeno, pdsn::outype),
        slipOf(kinds::salesReturn(), "銷退", pdsn::otradeno, pdsn::outype, outback::otradeno),
        slipOf(kinds::purchaseReturn(), "進退", pdsn::otradeno, pdsn::outype, inpback::otradeno),
    };
    return all;
}

std::vector<SerialSlipTables> serialSlipTables(const SerialSlip& slip) {
    // The current tables come first; the history pair follows only if the header table has a twin.
    std::vector<SerialSlipTables> tables{{slip.header, slip.lines}};
    if (const TableDef* header = historyTwin(*slip.header))
        tables.push_back({header, historyTwin(*slip.lines)});
    return tables;
}

} // namespace qnvex::trade
