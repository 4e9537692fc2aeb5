/*
 * Stores a few export masters, then turns the first customer order into an export invoice and that
 * invoice into a packing list. Data passes in one direction: the order's header and lines fill the
 * invoice, the invoice is saved, and the saved copy, not the one built here, fills the packing
 * list. The masters need no order, so they are stored even when there is none.
 */
#include "sample/export.h"

#include "schema/tables/com.h"
#include "schema/tables/iitem.h"
#include "schema/tables/invoice.h"
#include "schema/tables/packing.h"
#include "schema/tables/payterm.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/tables/smark.h"
#include "schema/tables/supg.h"
#include "schema/tables/tradterm.h"
#include "trade/kinds/exports.h"
#include "trade/saving/save.h"

namespace qnvex::sample {

void addExportShipment(Session& session) {
    Store& store = session.store;
    store.insert(tradterm::table,
                 Row(tradterm::table).set(tradterm::tradno, "F").set(tradterm::tradname, "FOB KEELUNG"));
    store.insert(payterm::table, Row(payterm::table).set(payterm::payno, "T").set(payterm::payname, "T/T 30 DAYS"));
    // The invoice below repeats this text in its own shipmark rather than naming M1, so a change
    // to the mark has to be made in both places. The same goes for the trade and payment terms.
    store.insert(smark::table,
                 Row(smark::table).set(smark::smarkno, "M1").set(smark::context, "IN DIAMOND / C/NO. 1-UP"));
    store.insert(com::table, Row(com::table)
                                 .set(com::comno, "E1")
                                 .set(com::title, "大同貿易股份有限公司")
                                 .set(com::etitle, "TATUNG TRADING CO., LTD.")
                                 .set(com::eaddress1, "NO. 1, SEC. 1, ZHONGSHAN N. RD.")
                                 .set(com::eaddress2, "TAIPEI, TAIWAN"));
    store.insert(supg::table, Row(supg::table)
                                  .set(supg::supno, "B01")
                                  .set(supg::supname, "基隆港報關有限公司")
                                  .set(supg::shortname, "基隆報關")
                                  .set(supg::tel1, "02-24221234")
                                  .set(supg::addressc, "基隆市中正區中正路1號"));
    // The order with the lowest number. Without one there is nothing to invoice, and the function
    // ends with only the masters stored.
    const auto order = store.first(from(salc::table).orderBy({salc::salcno}));
    if (!order)
        return;
    // Fetched by line number, so the invoice lists the goods in the order's own sequence.
    const WorkTable ordered =
        store.fetch(from(sitem::table).where(sitem::salcno == (*order)[salc::salcno]).orderBy({sitem::line_no}));
    trade::Document invoiced{Row(invoice::table)
                                 .set(invoice::datadate, (*order)[salc::datadate])
                                 .set(invoice::ctmno, (*order)[salc::ctmno])
                                 .set(invoice::salesno, (*order)[salc::salesno])
                                 .set(invoice::salcno2, (*order)[salc::salcno])
                                 .set(invoice::curtype, "USD")
                                 .set(invoice::exrate, Decimal::scaled(305, 1))
                                 .set(invoice::priterm, "FOB KEELUNG")
                                 .set(invoice::payment, "T/T 30 DAYS")
                                 .set(invoice::shipfrom, "KEELUNG")
                                 .set(invoice::shipto, "LOS ANGELES")
                                 .set(invoice::vessel, "EVER GIVEN")
                                 .set(invoice::shipmark, "IN DIAMOND / C/NO. 1-UP")
                                 .set(invoice::aitem1, "FREIGHT")
                                 .set(invoice::amt1, 120)};
    // One invoice line for each order line, with the same quantity. The price is divided by a
    // fixed 30 and kept to two decimals, so 450 on the order becomes 15.00 here; it does not
    // follow the exrate set in the header above. Packing quantity, weights and measure are the
    // same on every line.
    for (const Row& line : ordered)
        invoiced.lines.push_back(Row(iitem::table)
                                     .set(iitem::goodno, line[sitem::goodno])
                                     .set(iitem::salcno, line[sitem::salcno])
                                     .set(iitem::shipdate, line[sitem::shipdate])
                                     .set(iitem::tradeqty, line[sitem::tradeqty])
                                     .set(iitem::saleprice, (line[sitem::saleprice] / 30).rounded(2))
                                     .set(iitem::pquan, 12)
                                     .set(iitem::nw, Decimal::scaled(5, 1))
                                     .set(iitem::gw, Decimal::scaled(6, 1))
                                     .set(iitem::meas, Decimal::scaled(2, 3)));
    // The saved copy is kept because the packing list needs the invoice's invono, which the
    // document built above leaves unset.
    const trade::Document stored = trade::save(session, trade::kinds::exportInvoice(), invoiced);
    trade::Document packed{Row(packing::table)};
    packed.header.copyFrom(stored.header);
    // The header copied from the invoice brings the invoice's own number and line count with it.
    // Both are cleared for the new document, and the invoice's number goes to invono2 as the
    // reference. The contact is set by hand because the two tables spell its column differently.
    packed.header.set(packing::invono, QString())
        .set(packing::imaxno, 0)
        .set(packing::invono2, stored.header[invoice::invono])
        .set(packing::contactor, stored.header[invoice::contacter]);
    packed.lines = trade::kinds::packedLines(stored.lines);
    trade::save(session, trade::kinds::packingList(), packed);
}

} // namespace qnvex::sample
