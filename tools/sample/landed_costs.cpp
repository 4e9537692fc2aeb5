/*
 * Makes a landed-cost sheet for up to three purchase slips. Each slip's own number also becomes
 * its sgateno, which ties the slip, its lines and the sheet together. The same three charges go on
 * every sheet.
 */
#include "sample/landed_costs.h"

#include "schema/tables/incost.h"
#include "schema/tables/incosti.h"
#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "stockdocs/landed_costs/landed_costs.h"
#include "trade/saving/save.h"

namespace qnvex::sample {

void addLandedCosts(Session& session) {
    Store& store = session.store;
    const WorkTable slips =
        store.fetch(from(inp::table).select({inp::tradeno, inp::tradedate}).orderBy({{inp::tradedate, true}}).limit(3));
    // The first sheet is saved with costtype 1 and those after it with 2, so both values occur
    // once there are two slips.
    int basis = 1;
    for (const Row& slip : slips) {
        const QString number = slip[inp::tradeno];
        // Header and lines are both marked before receivedUnder is asked for the goods under this
        // number, from which the sheet's lines are copied.
        store.update(inp::table, {{inp::sgateno, number}}, inp::tradeno == number);
        store.update(ipitem::table, {{ipitem::sgateno, number}}, ipitem::tradeno == number);
        trade::Document sheet{Row(incost::table)
                                  .set(incost::sgateno, number)
                                  .set(incost::datadate, slip[inp::tradedate])
                                  .set(incost::costtype, basis)
                                  .set(incost::exrate, 1)
                                  .set(incost::freight, 3500)
                                  .set(incost::import, 1250)
                                  .set(incost::make, 800)};
        for (const Row& line : stockdocs::receivedUnder(store, number))
            sheet.lines.push_back(Row(incosti::table).copyFrom(line));
        trade::save(session, stockdocs::landedCost(), sheet);
        basis = 2;
    }
}

} // namespace qnvex::sample
