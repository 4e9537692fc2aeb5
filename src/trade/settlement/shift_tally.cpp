/*
 * Gathers slips, advances and returns into one table of slip-shaped rows, each with its business
 * day, its shift and what it did to the drawer, and adds them up by shift. The store narrows the
 * documents by day, while the range of shifts is applied in memory, once the shift of each is
 * known. Advances and returns are first copied into slip columns and then given their own tally
 * columns. A column to be added up has to be in the table's shape and in the list of sums.
 */
#include "trade/settlement/shift_tally.h"

#include "core/output/gathering.h"
#include "platform/values/big5.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/preout.h"
#include "trade/settlement/business_day.h"
#include "trade/settlement/takings.h"

namespace qnvex::trade {
namespace {

/// Those of `columns` that the table keeps, under the slip's names.
Query selecting(const TableDef& table, const Name& as, const std::vector<ColumnDef>& columns) {
    std::vector<Selected> kept;
    // A column that the table lacks is left out of the query rather than asked for, so one list
    // can serve tables that differ.
    for (const ColumnDef& column : columns)
        if (table.column(column.name))
            kept.emplace_back(column);
    return from(table, as).select(kept);
}

const std::vector<ColumnDef>& tallyColumns() {
    static const std::vector<ColumnDef> columns{
        tally::kind,          tally::day,         tally::cash,     tally::other,        tally::slips,   tally::advance,
        tally::advanceCheque, tally::advanceCash, tally::returned, tally::returnedCash, tally::returns, tally::drawer};
    return columns;
}

} // namespace

// Copies the amounts as stored; the caller rounds them and adds kind, shift and day. No machine is
// set, as an advance brings none along.
void advanceAsSlip(const Row& advance, Row& row) {
    row.set(outp::tradeno, advance[preout::cashino])
        .set(outp::tradetime, advance[preout::tradetime])
        .set(outp::tradedate2, advance[preout::datadate2])
        .set(outp::ctmno, advance[preout::ctmno])
        .set(outp::salesno, advance[preout::salesno])
        .set(outp::deptno, advance[preout::deptno])
        .set(tally::advanceCheque, advance[preout::chkpay])
        .set(tally::advance, advance[preout::preamt]);
}

// The total goes to the tally's own column and not to `tamount`, so a return does not disturb the
// sum of the sales.
void returnAsSlip(const Row& back, Row& row) {
    row.set(outp::tradeno, back[outback::tradeno])
        .set(outp::tradetime, back[outback::tradetime])
        .set(outp::tradedate, back[outback::tradedate])
        .set(outp::tradedate2, back[outback::tradedate2])
        .set(outp::ctmno, back[outback::ctmno])
        .set(outp::salesno, back[outback::salesno])
        .set(outp::deptno, back[outback::deptno])
        .set(outp::machno, back[outback::machno])
        .set(tally::returned, back[outback::tamount]);
}

// The columns that talliedDocuments() looks up by position have to be here or in tallyColumns(),
// and talliedShifts() needs the machine and the shift for its groups.
std::vector<ColumnDef> talliedSlipColumns() {
    return {outp::tradeno, outp::tradedate, outp::tradedate2, outp::tradetime, outp::schno,   outp::machno,
            outp::ctmno,   outp::salesno,   outp::deptno,     outp::crdno,     outp::outmark, outp::amount,
            outp::tax,     outp::tamount,   outp::discount,   outp::cashpay,   outp::retcash, outp::crdpay,
            outp::ckpay,   outp::billpay,   outp::pcardpay,   outp::debtamt,   outp::prepay,  outp::usepoint};
}

// The tendered cash and the change are not summed themselves: `tally::cash` stands for the cash
// that a slip took.
std::vector<ColumnDef> talliedSums() {
    return {outp::amount,    outp::tax,           outp::tamount,  outp::discount,       tally::cash,
            outp::crdpay,    outp::ckpay,         outp::billpay,  tally::other,         outp::prepay,
            outp::usepoint,  tally::slips,        tally::advance, tally::advanceCheque, tally::advanceCash,
            tally::returned, tally::returnedCash, tally::returns, tally::drawer};
}

WorkTable talliedDocuments(Session& session, const TallyRequest& request) {
    const int places = session.decimals().amount;
    const DataGroups& groups = session.user.groups;
    const std::vector<ColumnDef> slipColumns = talliedSlipColumns();
    // One read transaction covers the shifts and the three kinds of document, so the figures
    // belong together. The same list of shifts serves the conditions below and placeOf() later.
    Transaction reading(session.store, Transaction::Mode::read);
    const Shifts shifts = Shifts::of(session.store);
    const Condition slipsWanted =
        shifts.onDays(request.first, request.last, outp::tradedate, outp::tradetime, &outp::schno) &&
        groups.admitting(outp::dtgno, request.groups) && openingsLeftOut(outp::hmark) && request.slips;
    // No shift column is passed, so a return falls to the first shift that holds its time, here as
    // in placeOf() below.
    const Condition returnsWanted =
        shifts.onDays(request.first, request.last, outback::tradedate, outback::tradetime) &&
        groups.admitting(outback::dtgno, request.groups) && request.returns;
    // An advance is admitted through its customer's group. For a restricted user, one whose
    // customer is not on file is therefore left out, while for others the customers are not
    // consulted.
    const Condition advancesSeen =
        groups.restricted
            ? oneOf(preout::ctmno,
                    from(ctm::table).select({ctm::ctmno}).where(groups.admitting(ctm::dtgno, request.groups)))
            : Condition();
    const Query advances = from(preout::table)
                               .select({preout::cashino, preout::datadate, preout::datadate2, preout::tradetime,
                                        preout::ctmno, preout::salesno, preout::deptno, preout::chkpay, preout::preamt})
                               .where(shifts.onDays(request.first, request.last, preout::datadate, preout::tradetime) &&
                                      advancesSeen && request.advances)
                               .orderBy({preout::datadate});

    // The history table is read under the live table's name, which lets one condition, written on
    // the live columns, serve both. Widening adds the tally columns, still blank, which the loops
    // below fill.
    WorkTable documents =
        gatherRows(
            session.store, request.history, selecting(outp::table, {}, slipColumns).where(slipsWanted),
            selecting(filedIn(outp::table, Filed::carriedForward), outp::table.name, slipColumns).where(slipsWanted),
            {outp::tradedate})
            .widened(tallyColumns());
    const std::vector<ColumnDef> returnColumns{
        outback::tradeno, outback::tradedate, outback::tradedate2, outback::tradetime, outback::ctmno,
        outback::salesno, outback::deptno,    outback::tamount,    outback::cashpay,   outback::machno};
    const WorkTable returns =
        gatherRows(session.store, request.history, selecting(outback::table, {}, returnColumns).where(returnsWanted),
                   selecting(filedIn(outback::table, Filed::carriedForward), outback::table.name, returnColumns)
                       .where(returnsWanted),
                   {outback::tradedate});
    const WorkTable received = session.store.fetch(advances);
    // The documents are all fetched by now, and the rest works on rows in memory.
    reading.commit();

    const auto rounded = [places](const Decimal& amount) { return amount.rounded(places); };
    const Shape& shape = *documents.shape();
    std::vector<int> amounts;
    for (const ColumnDef& column :
         {outp::amount, outp::tax, outp::tamount, outp::discount, outp::cashpay, outp::retcash, outp::crdpay,
          outp::ckpay, outp::billpay, outp::pcardpay, outp::debtamt, outp::prepay})
        amounts.push_back(shape.indexOf(column.name));
    // Positions are looked up once, ahead of the loop over the slips, and hold for all its rows,
    // which share one shape.
    const int date = shape.indexOf(outp::tradedate.name), time = shape.indexOf(outp::tradetime.name),
              shift = shape.indexOf(outp::schno.name), kind = shape.indexOf(tally::kind.name),
              counted = shape.indexOf(tally::day.name), cash = shape.indexOf(tally::cash.name),
              other = shape.indexOf(tally::other.name), slips = shape.indexOf(tally::slips.name),
              drawer = shape.indexOf(tally::drawer.name);
    const auto asked = [&request](const BusinessPlace& place) {
        // Both ends are included and a blank end is open. Codes compare in Big5 order, which can
        // differ from the order of their Unicode characters.
        return (request.firstShift.isEmpty() || big5::compare(place.shift, request.firstShift) >= 0) &&
               (request.lastShift.isEmpty() || big5::compare(place.shift, request.lastShift) <= 0);
    };
    for (Row& slip : documents) {
        const BusinessPlace counts =
            shifts.placeOf(slip.at(date).toDate(), slip.at(time).toText(), slip.at(shift).toText());
        if (!asked(counts))
            continue; // left out below as of no kind
        // Taken before the slip's columns are rounded below, so cash and other takings are rounded
        // once, from the stored amounts.
        const Takings takings = takingsOf(slip);
        for (const int place : amounts)
            if (const Decimal amount = slip.at(place).toDecimal(), shown = rounded(amount); shown != amount)
                slip.setAt(place, shown);
        // The shift is overwritten with the one that the slip counts in, so a slip that named none
        // is grouped with those that named it.
        slip.setAt(kind, int(Tallied::slip))
            .setAt(shift, counts.shift)
            .setAt(counted, counts.day)
            .setAt(cash, rounded(takings.cash))
            .setAt(other, rounded(takings.other))
            .setAt(slips, 1)
            .setAt(drawer, rounded(takings.cash));
    }
    // Slips outside the asked shifts were passed over without a kind, which marks them for removal
    // here. Advances and returns are appended later with kinds of their own.
    documents.removeIf([kind](const Row& slip) { return slip.at(kind).isBlank(); });

    for (const Row& advance : received) {
        const BusinessPlace place = shifts.placeOf(advance[preout::datadate], advance[preout::tradetime], {});
        if (!asked(place))
            continue;
        Row& row = documents.append();
        advanceAsSlip(advance, row);
        // Each part is rounded before the subtraction, so the shown figures add up: without
        // decimals, 100.6 with a cheque of 50.4 becomes 101 and 50, leaving 51 in cash.
        const Decimal amount = rounded(row[tally::advance]), cheque = rounded(row[tally::advanceCheque]);
        row.set(tally::kind, int(Tallied::advance))
            .set(outp::schno, place.shift)
            .set(tally::day, place.day)
            .set(tally::advance, amount)
            .set(tally::advanceCheque, cheque)
            .set(tally::advanceCash, amount - cheque)
            .set(tally::drawer, amount - cheque);
    }
    for (const Row& back : returns) {
        const BusinessPlace place = shifts.placeOf(back[outback::tradedate], back[outback::tradetime], {});
        if (!asked(place))
            continue;
        Row& row = documents.append();
        returnAsSlip(back, row);
        // Only the cash paid back leaves the drawer: a return of 500 with 200 in cash shows 500
        // returned and -200 for the drawer.
        const Decimal paidBack = rounded(back[outback::cashpay]);
        row.set(tally::kind, int(Tallied::return_))
            .set(outp::schno, place.shift)
            .set(tally::day, place.day)
            .set(tally::returned, rounded(row[tally::returned]))
            .set(tally::returnedCash, paidBack)
            .set(tally::returns, 1)
            .set(tally::drawer, -paidBack);
    }
    return documents;
}

// The signs set above let the drawer be a plain sum: 5000 in cash from slips and 200 paid back on
// one machine leave 4800. Advances carry no machine, so they are grouped under a blank one.
WorkTable talliedShifts(const WorkTable& documents) {
    return documents.totals({tally::day, outp::machno, outp::schno}, talliedSums());
}

} // namespace qnvex::trade
