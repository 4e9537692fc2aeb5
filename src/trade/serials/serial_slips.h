#pragma once

// The slips that a product serial number names (`pdsn`): the receiving slip that its unit came in on, in `itradeno`
// with `intype` 進貨, and the sales slip, sales return or purchase return that it last went out, came back or went back
// on, in `otradeno` with `outype` 銷貨, 銷退 or 進退. Each of its movements, the latest and those before, is a row of
// `pdsnio` naming the slip. The serial numbers' rules and the holds on those slips read this one list.

#include "platform/store/definitions.h"
#include "trade/document/posting_policy.h"

namespace qnvex::trade {

/// The slip's caption, partner, tables and posting are its kind's (`kinds.h`), as the walk of the kinds holds them.
struct SerialSlip {
    /// As the serial number's kind column holds it.
    QString kind;
    /// What a message calls the slip, and its partner's code.
    QString caption;
    QString partnerCaption;
    const TableDef* header;
    Column<QString> number;
    Column<QString> partner;
    const TableDef* lines;
    Column<QString> lineNumber;
    /// Which lines move goods, each unit of which a serial number may name.
    PostingPolicy posting;
    /// The serial number's columns of the slip's number and kind.
    Column<QString> names;
    Column<QString> kindColumn;
    /// Where the slip's own header names the slip that its goods went out or came in on, as a return does.
    std::optional<Column<QString>> returns = {};
};

const std::vector<SerialSlip>& serialSlips();

/// The slip's header and lines, live or, once carried forward, in their history twins.
struct SerialSlipTables {
    const TableDef* header;
    const TableDef* lines;
};
std::vector<SerialSlipTables> serialSlipTables(const SerialSlip& slip);

} // namespace qnvex::trade
