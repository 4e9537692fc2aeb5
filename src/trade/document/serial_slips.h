#pragma once

// The slips that a product serial number names (`pdsn`): the receiving slip that its unit came in on, in `itradeno`
// with `intype` 進貨, and the sales slip or sales return that it last went out or came back on, in `otradeno` with
// `outype` 銷貨 or 銷退. The serial numbers' rules and the holds on those slips read this one list.

#include "platform/store/definitions.h"
#include "trade/posting/policy.h"

namespace qnvex::trade {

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
};

const std::vector<SerialSlip>& serialSlips();

} // namespace qnvex::trade
