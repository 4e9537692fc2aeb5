/*
 * Builds the two kinds of document that the till stores, its slip and its return without a slip,
 * by hanging the till's own steps on the general kinds. A sale is stamped, totalled, marked as
 * paid in full and, where asked, given its invoice number within the save. A basket of goods taken
 * back is turned into a sales return, which is held to what the till has sold. That count finds
 * the till's documents by the program name and remarks written here, so the writing and the
 * searching must agree. The rest reads the settlement setting and lays out the printed slip.
 */
#include "salesdocs/cashier/checkout.h"

#include "core/calendar/accounts_month.h"
#include "core/lookup/lookup.h"
#include "core/output/criteria.h"
#include "core/output/output.h"
#include "core/session/refusal.h"
#include "core/settings/cost.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "salesdocs/cashier/sale.h"
#include "salesdocs/front_desk/counter_receipt.h"
#include "salesdocs/refusals.h"
#include "salesdocs/returns/return_form.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "trade/kinds/kinds.h"
#include "trade/print/slip_report.h"
#include "trade/settlement/settlement.h"
#include "trade/settlement/takings.h"

namespace qnvex::salesdocs::cashier {
namespace {

using trade::Document;

// Written to each slip by stamp() and searched for by soldAtTill(); slips stored under another
// wording would no longer count as sold at the till.
constexpr char tillName[] = "前台收銀";
/// What the remark of the till's slips begins with.
const QString changeNote = "前台收銀找零:";
/// What marks a return rung up at the till.
constexpr char returnRemark[] = "前台收銀退貨";
/// Setting 1:328.
constexpr int standardCost = 0;

void stamp(Session& session, Document& sale) {
    Row& header = sale.header;
    const QString currency = session.settings[setting::homeCurrency].trimmed();
    header.set(outp::tkname, tillName)
        .set(outp::monthsec, eraAccountsMonth(header[outp::tradedate]))
        .set(outp::curtype, currency.isEmpty() ? "NTD" : currency)
        .set(outp::exrate, 1);
    // A tax mark outside 1 to 3, a blank one included, becomes zero-rated, so the totals never
    // start from an unknown mark.
    if (const int taxmark = header[outp::taxmark]; taxmark < 1 || taxmark > 3)
        header.set(outp::taxmark, int(trade::TaxType::zeroRated));
    const bool byStandardCost = session.settings[setting::unitCostRule] == standardCost;
    // Only a line whose cost is 0 is filled from the goods, so a slip saved again keeps the costs
    // it was first given even if the goods' cost has changed since.
    for (Row& line : sale.lines)
        if (line[opitem::cost].isZero())
            line.set(opitem::cost, session.store.value(byStandardCost ? goods::scost : goods::cost,
                                                       rowsWith({{goods::goodno, line[opitem::goodno]}})));
}

/// The change as the slip's remark keeps it, once the total is known.
void noteChange(Session& session, Document& sale, int decimals) {
    // Replaces the whole remark. The text in front of the amount is also what soldAtTill() looks
    // for on slips carried forward, so nothing may be put before it.
    Row& header = sale.header;
    header.set(outp::remark, changeNote + header[outp::retcash].toFixed(decimals));
    (void)session;
}

constexpr auto summed = numberColumn("summed");

/// The sum of the quantities of `lines` of a goods, on the documents that `documents` selects the numbers of.
Decimal quantityOf(Store& store, const TableDef& lines, const QString& goods, const Query& documents) {
    // The columns are named through the table passed in, because the same query runs over slip
    // lines and return lines, live or carried forward. It relies on these tables sharing the names
    // goodno, tradeqty and tradeno.
    const auto quantity = in(lines.name, opitem::tradeqty);
    return store.value(summed, from(lines)
                                   .select({{summed, sql::sum(quantity)}})
                                   .where(in(lines.name, opitem::goodno) == goods &&
                                          oneOf(in(lines.name, opitem::tradeno), documents)));
}

/// How much of a goods the till has sold, less what it has taken back, on file or carried forward.
Decimal soldAtTill(Store& store, const QString& goods, const QString& exceptReturn) {
    // Adds up live slips and carried ones, then takes off the till's returns from both files: 10
    // sold live and 4 carried forward, with 3 taken back, leave 11. The result can fall below 0,
    // which the caller deals with.
    Decimal left;
    // A slip carried forward keeps no program's name; the till's change note says whose it was.
    left += quantityOf(store, opitem::table, goods,
                       from(outp::table).select({outp::tradeno}).where(outp::tkname == tillName));
    const TableDef& carriedSlips = filedIn(outp::table, Filed::carriedForward);
    left += quantityOf(
        store, filedIn(opitem::table, Filed::carriedForward), goods,
        from(carriedSlips, outp::table.name).select({outp::tradeno}).where(startsWith(outp::remark, changeNote)));
    for (const Filed filed : {Filed::live, Filed::carriedForward}) {
        const TableDef* returns = &filedIn(outback::table, filed);
        const TableDef* lines = &filedIn(obitem::table, filed);
        // Counts just the returns that bear the till's remark and name no slip. The return being
        // saved is left out, or saving it a second time would set its own quantities against it.
        const Query tills = from(*returns)
                                .select({in(returns->name, outback::tradeno)})
                                .where(in(returns->name, outback::remark) == returnRemark &&
                                       in(returns->name, outback::otradeno) == QString() &&
                                       in(returns->name, outback::tradeno) != exceptReturn);
        left -= quantityOf(store, *lines, goods, tills);
    }
    return left;
}

/// A till return of no slip takes back of each goods no more than the till sold of it.
void checkTakenBack(Session& session, const Document& back, const Document* stored) {
    if (!back.header[outback::otradeno].trimmed().isEmpty())
        return;
    // Quantities are added up by goods before any line is judged, so that goods split over several
    // lines can't slip under the limit: with 5 sold, two lines of 3 make 6 and are refused at the
    // first of them.
    std::map<QString, Decimal> taken;
    for (const Row& line : back.lines)
        taken[line[obitem::goodno]] += line[obitem::tradeqty];
    // Empty for a new return; for one already on file it is the number that soldAtTill() must
    // leave out.
    const QString own = stored ? stored->header[outback::tradeno] : QString();
    for (const Row& line : back.lines) {
        const QString goods = line[obitem::goodno];
        if (goods == discountGoods)
            continue;
        // A count below 0 is raised to 0, so the message never offers a negative quantity to take
        // back.
        if (const Decimal left = std::max(soldAtTill(session.store, goods, own), Decimal()); taken[goods] > left)
            throw Refusal(
                QString("第%1項 貨品代號:%2 前台收銀可退數量為%3,退貨數量%4超過可退數量\n"
                        "未在前台售出之貨品,請以銷貨退貨作業指定原銷貨單退貨")
                    .arg(line[obitem::line_no].toString(), goods.trimmed(), left.toString(), taken[goods].toString()));
    }
}

} // namespace

bool takesBack(const std::vector<Row>& lines) {
    // Discount lines and blank lines decide nothing, so a basket of those alone is no return. One
    // goods line of 0 or more makes the answer false; a basket of -2 and +1 then goes on as a sale
    // and is refused by the checks of cashierKind().
    bool any = false;
    for (const Row& line : lines) {
        if (line[opitem::goodno] == discountGoods || line[opitem::goodno].trimmed().isEmpty())
            continue;
        if (line[opitem::tradeqty] >= 0)
            return false;
        any = true;
    }
    return any;
}

Document tillReturnOf(const Document& sale) {
    const Row& slip = sale.header;
    // The original slip's number is left blank here, which is what brings the return under
    // checkTakenBack() and into later counts of soldAtTill().
    Document back{Row(outback::table)};
    back.header
        .copyFrom(slip, {outp::ctmno, outp::tradedate, outp::tradetime, outp::salesno, outp::stno, outp::taxmark,
                         outp::curtype, outp::exrate, outp::monthsec, outp::machno})
        .set(outback::remark, returnRemark);
    for (const Row& line : sale.lines) {
        if (line[opitem::goodno].trimmed().isEmpty() || line[opitem::tradeqty] == 0)
            continue;
        // A discount line keeps its sign against the goods: it takes back less of what they paid.
        const bool discount = line[opitem::goodno] == discountGoods;
        // Either way quantity times price changes its sign. Goods of -2 at 100 become 2 at 100; a
        // discount of 1 at 20 becomes 1 at -20. The sale's -200 + 20 = -180 thus turns into a
        // return of 200 - 20 = 180.
        back.lines.push_back(Row(obitem::table)
                                 .set(obitem::line_no, line[opitem::line_no])
                                 .set(obitem::goodno, line[opitem::goodno])
                                 .set(obitem::tradeqty, discount ? line[opitem::tradeqty] : -line[opitem::tradeqty])
                                 .set(obitem::saleprice, discount ? -line[opitem::saleprice] : line[opitem::saleprice])
                                 .set(obitem::saleprice2, line[opitem::saleprice2])
                                 .set(obitem::discrate, line[opitem::discrate])
                                 .set(obitem::cost, line[opitem::cost]));
    }
    return back;
}

trade::DocumentKind tillReturnKind() {
    trade::DocumentKind kind = salesReturn({ReturnProfile::Layout::full});
    // The general check is captured before the assignment replaces it, and runs after the till's
    // own; dropping the capture would lose the rules that hold for every sales return.
    kind.checks = [returnChecks = kind.checks](Session& session, const Document& back, const Document* stored) {
        checkTakenBack(session, back, stored);
        if (returnChecks)
            returnChecks(session, back, stored);
    };
    // Paid back in cash from the drawer, in full.
    kind.complete = [completed = kind.complete](Session& session, Document& back, const Document* stored) {
        if (completed)
            completed(session, back, stored);
        // Set after the general step has run, so that the cash paid out is taken from the total as
        // that step leaves it.
        back.header.set(outback::cashpay, back.header[outback::tamount]);
    };
    return kind;
}

trade::DocumentKind cashierKind(InvoiceDraw drawInvoice) {
    trade::DocumentKind kind = trade::kinds::cashierSlip();
    kind.logging = trade::Logging::withNumbering;
    kind.prepare = [](Session& session, Document& sale) { stamp(session, sale); };
    // The change can be noted only after the general totals have run, since the remark is made
    // from the change as it stands then.
    kind.totals = [totals = kind.totals](Session& session, Document& sale, int decimals) {
        totals(session, sale, decimals);
        noteChange(session, sale, decimals);
    };
    kind.complete = [drawInvoice](Session& session, Document& sale, const Document*) {
        // Paid in full at the till: restateBalance() then closes it. The slip says how, as every slip's day is read.
        Row& header = sale.header;
        header.set(outp::moneypay, header[outp::tamount]).set(outp::discount, 0);
        // The cash handed over is the total plus the change: a total of 180 with 20 back is
        // entered as 200.
        trade::payAtTill(header, header[outp::tamount] + header[outp::retcash]);
        // Works on the header being saved, so the number it sets is stored with the slip; a
        // refusal thrown from it ends the save.
        if (drawInvoice)
            drawInvoice(session, sale.header);
    };
    // Goods taken back are a return of their own, which the checkout rings up whole.
    kind.checks = [](Session&, const Document& sale, const Document*) {
        // Catches the mixed basket that takesBack() does not count as a return. A discount line
        // may have a negative quantity and passes.
        for (const Row& line : sale.lines)
            if (line[opitem::tradeqty] < 0 && line[opitem::goodno] != discountGoods)
                throw Refusal(QString("第%1項 貨品代號:%2 數量小於零,退貨請單獨結帳")
                                  .arg(line[opitem::line_no].toString(), line[opitem::goodno].trimmed()));
    };
    paidAtCounter(kind);
    return kind;
}

Settlement settlementOf(const Settings& settings) {
    // The setting's number is the position in Settlement, so the order of that list must not
    // change: 1 is invoice and 4 is drawer. Numbers below 0 or from 6 up give unknown.
    const int chosen = settings[setting::cashierSettlementOutput];
    return chosen >= 0 && chosen < int(Settlement::unknown) ? Settlement(chosen) : Settlement::unknown;
}

bool hasDrawerButton(Settlement settlement) {
    return settlement == Settlement::invoicePrinter || settlement == Settlement::drawer ||
           settlement == Settlement::drawerAndSlip;
}

trade::Drawer drawerOf(Settlement settlement, int printerType) {
    // Any printer type but 1 gets the second pulse, whatever the settlement; only type 1 tells the
    // settlements apart.
    if (printerType != 1)
        return trade::Drawer::second;
    return settlement == Settlement::drawer ? trade::Drawer::short_ : trade::Drawer::standard;
}

Report cashierSlipReport(Session& session, const Document& slip) {
    constexpr int linesPerPage = 10;
    // The kind is built without an invoice draw, as it serves here to describe the slip and
    // nothing is saved.
    Report report = trade::slipReport(session, cashierKind(), slip);
    report.layout = "rpoutfmtpos";
    // Must come before the pages are counted below: 23 lines become 30, and the count is made from
    // the filled rows.
    trade::fillLastPage(report.rows, linesPerPage);

    const Row& header = slip.header;
    const auto customer =
        session.store.first(rowsWith({{ctm::ctmno, header[outp::ctmno]}})
                                .select({ctm::ctmname, ctm::idno, ctm::tel1, ctm::fax1, ctm::placeno, ctm::attention}));
    // Without a customer on file, the field is filled with as many blanks as given, so the layout
    // gets a text of fixed width rather than an empty one.
    const auto ofCustomer = [&](const Column<QString>& column, int blanks) {
        return customer ? (*customer)[column] : QString(blanks, u' ');
    };
    const auto cashier = session.store.first(rowsWith({{sales::salesno, header[outp::salesno]}}));
    report.variables.insert_or_assign("cCtmname", customer ? (*customer)[ctm::ctmname] : QString());
    report.variables.insert_or_assign("cIdno", ofCustomer(ctm::idno, 8));
    report.variables.insert_or_assign("cTel", ofCustomer(ctm::tel1, 20));
    report.variables.insert_or_assign("cFax", ofCustomer(ctm::fax1, 20));
    report.variables.insert_or_assign("cPlaceno", ofCustomer(ctm::placeno, 10));
    report.variables.insert_or_assign("cAttention", ofCustomer(ctm::attention, 30));
    report.variables.insert_or_assign("cSalesname", cashier ? (*cashier)[sales::salesname] : QString(10, u' '));
    report.variables.insert_or_assign("nTotpquan1", 0);
    // Comes last, because the report is laid out once here just to count its pages, and should
    // have its rows and other variables by then.
    report.variables.insert_or_assign("nTotpage", int(layOut(session, report).pages.size()));
    return report;
}

} // namespace qnvex::salesdocs::cashier
