/*
 * Tabulates for each kind of slip where its header and lines are stored and which `pdsn` columns
 * point back at it, so that callers pick an entry by kind and then search the tables listed for
 * it.
 */
#include "trade/serials/serial_slips.h"

#include "schema/catalogue.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pdsn.h"
#include "trade/posting/policies.h"

namespace qnvex::trade {

const std::vector<SerialSlip>& serialSlips() {
    // Built on the first call and const from then on, so callers may keep references to its
    // entries. The first two leave `returns` empty, as neither brings goods back.
    static const std::vector<SerialSlip> all{
        {"進貨", "進貨單", "廠商代號", &inp::table, inp::tradeno, inp::supno, &ipitem::table, ipitem::tradeno,
         policies::receiving(), pdsn::itradeno, pdsn::intype},
        {"銷貨", "銷貨單", "客戶代號", &outp::table, outp::tradeno, outp::ctmno, &opitem::table, opitem::tradeno,
         policies::sale(), pdsn::otradeno, pdsn::outype},
        {"銷退", "退貨單", "客戶代號", &outback::table, outback::tradeno, outback::ctmno, &obitem::table,
         obitem::tradeno, policies::salesReturn(), pdsn::otradeno, pdsn::outype, outback::otradeno},
        {"進退", "退貨單", "廠商代號", &inpback::table, inpback::tradeno, inpback::supno, &ibitem::table,
         ibitem::tradeno, policies::purchaseReturn(), pdsn::otradeno, pdsn::outype, inpback::otradeno},
    };
    return all;
}

std::vector<SerialSlipTables> serialSlipTables(const SerialSlip& slip) {
    std::vector<SerialSlipTables> tables{{slip.header, slip.lines}};
    // The live pair stays first, so a search that stops at its first match prefers it; a header
    // without a history twin yields that pair alone.
    if (const TableDef* header = historyTwin(*slip.header))
        tables.push_back({header, historyTwin(*slip.lines)});
    return tables;
}

} // namespace qnvex::trade
