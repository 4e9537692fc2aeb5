/*
 * Builds the header and line rows that the sample's documents are made of, from a Pad's blank rows
 * and the record of a partner or a goods item. Both functions fill a copy of the blank row, so one
 * Pad serves any number of documents. The columns stno, monthsec and saleprice2 are written only
 * where the kind's table has them.
 */
#include "sample/documents.h"

#include "core/calendar/accounts_month.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/inp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/document/columns.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::sample {

int cartonOf(const Row& goods) {
    return int(goods[goods::pquan1].toInt());
}

Row headerFor(Session& session, const Pad& pad, const Row& partner, Date date, int warehouse) {
    Row header = pad.header;
    header.copyFrom(partner, {outp::ctmno, inp::supno, outp::addresss, outp::taxmark, outp::salesno, outp::curtype,
                              outp::discrate, outp::attention, outp::dtgno, outp::deptno});
    header.set(pad.kind.date, date).set(trade::common::exrate, 1);
    if (header.has(outp::stno.name))
        header.set(outp::stno, warehouses[warehouse]);
    if (header.has(outp::monthsec.name))
        header.set(outp::monthsec, getdebtm(session, partner[ctm::debtday], date));
    return header;
}

Row lineFor(const Pad& pad, const Row& goods, int quantity, const Decimal& price, const Decimal& discount) {
    Row line = pad.line;
    trade::takeUnits(line, goods);
    const int carton = cartonOf(goods);
    line.set(trade::common::goodno, goods[goods::goodno]).set(trade::common::tradeqty, quantity);
    // With 12 to a carton, 30 units become 2 cartons and 6 loose units. The carton size must not
    // be zero, as it is the divisor here.
    line.set(opitem::pqty1, quantity / carton).set(opitem::pqty4, quantity % carton);
    if (line.has(opitem::saleprice2.name))
        line.set(opitem::saleprice2, price).set(opitem::discrate, discount);
    // The discount is the percentage still paid: 200 at 90 gives 180, kept to one decimal.
    return line.set(trade::common::saleprice, (price * discount * 0.01_d).rounded(1));
}

} // namespace qnvex::sample
