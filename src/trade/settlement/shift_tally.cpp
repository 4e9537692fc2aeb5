#include "trade/settlement/shift_tally.h"

#include "core/output/gathering.h"
#include "schema/tables/ctm.h"
#include "schema/tables/houtback.h"
#include "schema/tables/houtp.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/possch.h"
#include "schema/tables/preout.h"
#include "trade/settlement/takings.h"

#include <map>

namespace qnvex::trade {
namespace {

/// The hour each shift that runs past midnight begins at.
std::map<QString, QString> nightShifts(Store& store) {
    std::map<QString, QString> begins;
    for (const Row& shift : store.fetch(from(possch::table).select({possch::schno, possch::scbdate, possch::scedate})))
        if (const QString start = shift[possch::scbdate].trimmed(), end = shift[possch::scedate].trimmed();
            !start.isEmpty() && !end.isEmpty() && end < start)
            begins.emplace(shift[possch::schno].trimmed(), start);
    return begins;
}

/// Those of `columns` that the table keeps, under the slip's names.
Query selecting(const TableDef& table, const Name& as, const std::vector<ColumnDef>& columns) {
    std::vector<Selected> kept;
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

std::vector<ColumnDef> talliedSlipColumns() {
    return {outp::tradeno, outp::tradedate, outp::tradetime, outp::schno,   outp::machno,  outp::ctmno,
            outp::salesno, outp::deptno,    outp::crdno,     outp::outmark, outp::amount,  outp::tax,
            outp::tamount, outp::discount,  outp::cashpay,   outp::retcash, outp::crdpay,  outp::ckpay,
            outp::billpay, outp::pcardpay,  outp::debtamt,   outp::prepay,  outp::usepoint};
}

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
    std::vector<ColumnDef> columns = slipColumns;
    columns.insert(columns.end(), tallyColumns().begin(), tallyColumns().end());
    WorkTable documents(columns);

    // A night shift's slips of the morning after the last day are of the last day.
    const Date lastDated = request.byShift && !request.last.isEmpty() ? request.last.addDays(1) : request.last;
    const Condition slipsWanted = within(outp::tradedate, request.first, lastDated) && groups.admitting(outp::dtgno) &&
                                  openingsLeftOut(outp::hmark) && request.slips;
    const Condition returnsWanted =
        within(outback::tradedate, request.first, request.last) && groups.admitting(outback::dtgno) && request.returns;
    const Condition advancesSeen =
        groups.restricted
            ? oneOf(preout::ctmno, from(ctm::table).select({ctm::ctmno}).where(groups.admitting(ctm::dtgno)))
            : Condition();
    const Query advances =
        from(preout::table)
            .select({preout::cashino, preout::datadate, preout::tradetime, preout::ctmno, preout::salesno,
                     preout::deptno, preout::chkpay, preout::preamt})
            .where(within(preout::datadate, request.first, request.last) && advancesSeen && request.advances)
            .orderBy({preout::datadate});

    Transaction reading(session.store, Transaction::Mode::read);
    const std::map<QString, QString> nights = nightShifts(session.store);
    const WorkTable slips =
        gatherRows(session.store, request.history, selecting(outp::table, {}, slipColumns).where(slipsWanted),
                   selecting(houtp::table, outp::table.name, slipColumns).where(slipsWanted), {outp::tradedate});
    const std::vector<ColumnDef> returnColumns{outback::tradeno, outback::tradedate, outback::tradetime,
                                               outback::ctmno,   outback::salesno,   outback::deptno,
                                               outback::tamount, outback::cashpay};
    const WorkTable returns = gatherRows(
        session.store, request.history, selecting(outback::table, {}, returnColumns).where(returnsWanted),
        selecting(houtback::table, outback::table.name, returnColumns).where(returnsWanted), {outback::tradedate});
    const WorkTable received = session.store.fetch(advances);
    reading.commit();

    const auto rounded = [places](const Decimal& amount) { return amount.rounded(places); };
    for (const Row& slip : slips) {
        Date day = slip[outp::tradedate];
        if (request.byShift)
            if (const auto night = nights.find(slip[outp::schno].trimmed()); night != nights.end()) {
                const QString time = slip[outp::tradetime].trimmed();
                if (!time.isEmpty() && time < night->second)
                    day = day.addDays(-1);
            }
        if ((!request.first.isEmpty() && day < request.first) || (!request.last.isEmpty() && day > request.last))
            continue;
        const Takings takings = takingsOf(slip);
        Row& document = documents.append();
        document.copyFrom(slip);
        for (const ColumnDef& column :
             {outp::amount, outp::tax, outp::tamount, outp::discount, outp::cashpay, outp::retcash, outp::crdpay,
              outp::ckpay, outp::billpay, outp::pcardpay, outp::debtamt, outp::prepay})
            document.set(column, rounded(document.value(column.name).toDecimal()));
        document.set(tally::kind, int(Tallied::slip))
            .set(tally::day, day)
            .set(tally::cash, rounded(takings.cash))
            .set(tally::other, rounded(takings.other))
            .set(tally::slips, 1)
            .set(tally::drawer, rounded(takings.cash));
    }
    documents.sort({tally::day, outp::machno, outp::schno, outp::tradedate, outp::tradetime, outp::tradeno});

    for (const Row& advance : received) {
        const Decimal amount = rounded(advance[preout::preamt]), cheque = rounded(advance[preout::chkpay]);
        documents.append()
            .set(tally::kind, int(Tallied::advance))
            .set(tally::day, advance[preout::datadate])
            .set(outp::tradeno, advance[preout::cashino])
            .set(outp::tradetime, advance[preout::tradetime])
            .set(outp::ctmno, advance[preout::ctmno])
            .set(outp::salesno, advance[preout::salesno])
            .set(outp::deptno, advance[preout::deptno]) // cut to the slips' width
            .set(tally::advance, amount)
            .set(tally::advanceCheque, cheque)
            .set(tally::advanceCash, amount - cheque)
            .set(tally::drawer, amount - cheque);
    }
    for (const Row& back : returns) {
        const Decimal paidBack = rounded(back[outback::cashpay]);
        documents.append()
            .set(tally::kind, int(Tallied::return_))
            .set(tally::day, back[outback::tradedate])
            .set(outp::tradeno, back[outback::tradeno])
            .set(outp::tradedate, back[outback::tradedate])
            .set(outp::tradetime, back[outback::tradetime])
            .set(outp::ctmno, back[outback::ctmno])
            .set(outp::salesno, back[outback::salesno])
            .set(outp::deptno, back[outback::deptno])
            .set(tally::returned, rounded(back[outback::tamount]))
            .set(tally::returnedCash, paidBack)
            .set(tally::returns, 1)
            .set(tally::drawer, -paidBack);
    }
    return documents;
}

WorkTable talliedShifts(const WorkTable& documents) {
    return documents.totals({tally::day, outp::machno, outp::schno}, talliedSums());
}

} // namespace qnvex::trade
