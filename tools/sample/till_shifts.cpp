#include "sample/till_shifts.h"

#include "salesdocs/cashier/checkout.h"
#include "salesdocs/front_desk/till_sale.h"
#include "sample/invoicing.h"
#include "sample/masters.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/mach.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/possch.h"
#include "trade/amounts/totals.h"
#include "trade/saving/save.h"

namespace qnvex::sample {
namespace {

struct TillSale {
    int day; // after yesterday
    const char* time;
    const char* shift;
    const char* terminal;
    int quantity;
    const char* card = "";
};

/// The evening shift at both terminals; the night shift at the first, from before midnight to after it; this morning's
/// shift at the second.
constexpr TillSale tillSales[] = {
    {0, "15:20", "2", "POS1", 2},
    {0, "16:05", "2", "POS2", 3, "4311952000123456"},
    {0, "18:40", "2", "POS1", 1},
    {0, "19:10", "2", "POS2", 2},
    {0, "22:30", "2", "POS1", 1, "5520180099887766"},
    {0, "23:25", "3", "POS1", 2},
    {1, "00:40", "3", "POS1", 4},
    {1, "01:55", "3", "POS1", 1, "4000123412341234"},
    {1, "09:30", "1", "POS2", 2, "4563180012345678"},
};

} // namespace

void addTillShifts(Session& session) {
    Store& store = session.store;
    for (const char* terminal : {"POS1", "POS2"})
        store.insert(mach::table, Row(mach::table)
                                      .set(mach::machno, terminal)
                                      .set(mach::machname, QString("櫃台%1").arg(terminal[3]))
                                      .set(mach::stno, warehouses[0]));
    store.insert(possch::table, Row(possch::table)
                                    .set(possch::line_no, 3)
                                    .set(possch::schno, "3")
                                    .set(possch::schname, "大夜班")
                                    .set(possch::scbdate, "23:00")
                                    .set(possch::scedate, "07:00"));

    const Date yesterday = session.today().addDays(-1);
    const trade::DocumentKind till = salesdocs::cashier::cashierKind();
    std::vector<std::pair<QString, Date>> invoiced;
    // Out of the fullest lots of the first warehouse, which hold far more than a sale takes.
    const WorkTable lots = store.fetch(from(bgoods::table)
                                           .select({bgoods::goodno, bgoods::lotno})
                                           .where(bgoods::stno == warehouses[0] && bgoods::quantity >= 10)
                                           .orderBy({descending(bgoods::quantity), bgoods::goodno, bgoods::lotno})
                                           .limit(std::ssize(tillSales)));
    if (lots.empty())
        return;
    for (const TillSale& sale : tillSales) {
        trade::Document draft{Row(outp::table)};
        Row& header = draft.header;
        salesdocs::cashier::startSale(session, header);
        // A shop's customers take duplicate invoices, their tax within the price.
        header.set(outp::taxmark, int(trade::TaxType::included));
        header.set(outp::tradedate, yesterday.addDays(sale.day))
            .set(outp::tradetime, sale.time)
            .set(outp::schno, sale.shift)
            .set(outp::machno, sale.terminal)
            .set(outp::stno, warehouses[0])
            .set(outp::crdno, salesdocs::cashier::lastFourDigits(sale.card));
        const Row& lot = lots[int(&sale - tillSales) % lots.size()];
        const Decimal price = store.value(goods::listprice, rowsWith({{goods::goodno, lot[bgoods::goodno]}}));
        header.set(outp::imaxno, 1);
        draft.lines.emplace_back(opitem::table)
            .set(opitem::line_no, 1)
            .set(opitem::pkno, 1)
            .set(opitem::goodno, lot[bgoods::goodno])
            .set(opitem::lotno, lot[bgoods::lotno])
            .set(opitem::tradeqty, sale.quantity)
            .set(opitem::saleprice, price);
        // Paid in cash to the next hundred, or by card to the dollar.
        if (QString(sale.card).isEmpty()) {
            till.totals(session, draft, session.decimals().amount);
            const int total = header[outp::tamount].rounded(0).toInt();
            header.set(outp::retcash, (total + 99) / 100 * 100 - total);
        }
        invoiced.emplace_back(trade::save(session, till, draft).header[outp::tradeno], header[outp::tradedate]);
    }
    // As every slip before today, they have their invoices; today's are invoiced tomorrow.
    std::erase_if(invoiced, [&](const auto& slip) { return slip.second == session.today(); });
    invoiceSlips(session, invoiced);
}

} // namespace qnvex::sample
