/*
 * Works out commission rows in two ways: per sharer of each slip, and per salesperson. For the
 * sharers, one read transaction covers a pass over slips that pay on sales and a pass over slips
 * that pay on collections, and both append to a single Earnings object that is emptied at the end.
 * The salespersons' rows are built separately, from the slip's own commission, and may also draw
 * on slips and returns carried forward. In each pass a return or receipt is joined in memory to
 * the slip it names, because that slip supplies the mode, rates and exchange rate, and a document
 * whose slip was not selected yields no row.
 */
#include "reports/commissions/earned.h"

#include "core/output/gathering.h"
#include "reports/shared/sales_lines.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/amounts/commission.h"

#include <map>

namespace qnvex::reports::commission {
namespace {

using trade::CommissionBasis;
using trade::sharers;
using trade::slipShares;

/// What the reports read of a slip: with its mode and sharers, or only the salesperson's commission, which its twin
/// carried forward keeps too.
enum class Read { withSharers, commissionOnly };

// A column that later code reads from a slip has to be listed here. Rows read with commissionOnly
// lack the mode and the sharers' columns, so they must not reach Earnings::add or storedShares.
std::vector<Selected> slipColumns(Read read = Read::withSharers) {
    std::vector<Selected> columns{outp::tradeno, outp::tradedate, outp::ctmno,  outp::salesno, outp::amount,
                                  outp::taxmark, outp::tamount,   outp::exrate, outp::comamt};
    if (read == Read::withSharers) {
        columns.push_back(outp::rmode);
        for (const trade::ShareColumns& share : slipShares)
            columns.insert(columns.end(), {share.name, share.salesperson, share.rate, share.amount});
    }
    return columns;
}

using Slips = std::map<QString, Row>;

/// The slips that `which` chooses, filed as `filings` say: those carried forward keep the salesperson's
/// commission but not the sharers'.
Slips slipsNamed(Session& session, const Condition& which, Read read = Read::withSharers,
                 const std::vector<Filed>& filings = {Filed::live}) {
    // Whichever table holds the filing is read under the live table's name, so one set of columns
    // and conditions serves both filings.
    const auto of = [&](Filed filed) {
        return from(filedIn(outp::table, filed), outp::table.name).select(slipColumns(read)).where(which);
    };
    // Keyed by slip number for the lookups from returns and receipts. If a number turns up twice,
    // emplace keeps the first row read.
    Slips slips;
    for (Row& slip : gatherRows(session.store, filings, of, {}))
        slips.emplace(slip[outp::tradeno], std::move(slip));
    return slips;
}

/// The slips that the user may see, without the openings carried forward.
Condition counted(const Session& session) {
    return inGroups(session, outp::dtgno) && openingsLeftOut(outp::hmark);
}

/// The slips of the period and customers chosen; in the file's order where the period covers much of them.
Condition slipsOfPeriod(Session& session, const Criteria& criteria) {
    const bool inFileOrder = coversMuchOf(session, criteria, outp::tradedate, outp::table, outp::tradedate);
    return criteria.between(outp::tradedate, reached(outp::tradedate, inFileOrder)) &&
           criteria.range(outp::ctmno, reached(outp::ctmno, inFileOrder));
}

/// The numbers of the slips that `which` chooses, for a condition on what names them.
Query numbersOf(const Condition& which) {
    return from(outp::table).select({outp::tradeno}).where(which);
}

/// What names one of the slips that `which` chooses. Those slips are read once, each condition then naming them in a
/// list, where a subquery would read every slip again; too many for one statement are asked for by the subquery.
class SlipNames {
public:
    // The numbers are read once, on construction, while the subquery in naming() evaluates the
    // condition again. The two agree only if both run inside the same read transaction, which
    // sharedCommissions opens beforehand.
    SlipNames(Session& session, const Condition& which) : which_(which) {
        session.store.forEach(numbersOf(which), [&](const Row& row) { numbers_ << row[outp::tradeno]; });
    }

    bool empty() const { return numbers_.isEmpty(); }
    Condition naming(const Column<QString>& column) const {
        // With 5000 numbers the list is still used; with 5001 the subquery takes over.
        constexpr int listed = 5000;
        return numbers_.size() <= listed ? oneOf(column, numbers_) : oneOf(column, numbersOf(which_));
    }

private:
    const Condition which_;
    QStringList numbers_;
};

// A return as its callers need it: `slip` is the number of the slip it names, and `base` is
// negated by the callers when they give the commission back.
struct Returned {
    Date date;
    QString number, customer, slip;
    Decimal base;
};

/// The returns that `which` chooses, each with its amount before tax, and those of the slips that they name that
/// `slips` chooses, filed as `filings` say, read at one moment.
std::pair<std::vector<Returned>, Slips> returnsOf(Session& session, const Condition& which, const Condition& slips,
                                                  int decimals, Read read = Read::withSharers,
                                                  const std::vector<Filed>& filings = {Filed::live}) {
    const Condition chosen = which && outback::otradeno != "";
    const auto returnsIn = [&](Filed filed) {
        return from(filedIn(outback::table, filed), outback::table.name)
            .select({outback::tradeno, outback::tradedate, outback::ctmno, outback::otradeno, outback::amount,
                     outback::taxmark})
            .where(chosen);
    };
    std::vector<Returned> returns;
    for (const Row& row : gatherRows(session.store, filings, returnsIn, {}))
        returns.push_back({row[outback::tradedate], row[outback::tradeno], row[outback::ctmno], row[outback::otradeno],
                           trade::commissionBase(row, decimals)});
    if (returns.empty())
        return {};
    // Names the slips through the returns themselves, one subquery for each filing. The names are
    // joined by "or" and looked up in every filing read, so a live return can find a slip carried
    // forward, and the reverse.
    const auto named = [&](Filed filed) {
        return oneOf(
            outp::tradeno,
            from(filedIn(outback::table, filed), outback::table.name).select({outback::otradeno}).where(chosen));
    };
    Condition naming = named(Filed::live);
    if (std::ranges::find(filings, Filed::carriedForward) != filings.end())
        naming = naming || named(Filed::carriedForward);
    return {std::move(returns), slipsNamed(session, naming && slips, read, filings)};
}

// Gathers the sharers' rows from both passes. The session's amount decimals and the sharer filter
// are fixed at construction, so both passes round and filter alike.
class Earnings {
public:
    // The customer reports have no box for the sharer, so its presence is checked before it is
    // read; an empty filter lets every sharer through.
    Earnings(Session& session, const Criteria& criteria)
        : decimals_(session.decimals().amount),
          sharer_(criteria.entries().has(sharer.name) ? criteria[sharer].trimmed() : QString()),
          rows_({outp::tradedate, outp::tradeno, outp::ctmno, outp::salesno, kind, slipno, basis, sharer, salesname,
                 rate, base, earned}) {}

    // `slip` supplies the sharers, rates and mode, while date, number and customer belong to the
    // document that earned. `figure` is stored as passed; only `amounts`, in the slip's own
    // currency, are converted.
    void add(const Row& slip, const Date& date, const QString& number, const QString& customer, const QString& what,
             const Decimal& figure, const std::array<Decimal, sharers>& amounts) {
        for (int index = 0; index < sharers; ++index) {
            const trade::ShareColumns& share = slipShares[index];
            // Skips a place on the slip only when both rate and amount are zero. A rate of 5 with
            // an amount of 0 still gives a row, as does an amount saved without a rate.
            if (slip[share.rate].isZero() && amounts[index].isZero())
                continue;
            if (!sharer_.isEmpty() && slip[share.name] != sharer_)
                continue;
            Row& row = rows_.append();
            row.set(outp::tradedate, date).set(outp::tradeno, number).set(outp::ctmno, customer);
            row.set(outp::salesno, slip[outp::salesno]).set(kind, what).set(slipno, slip[outp::tradeno]);
            row.set(basis, basisText(slip)).set(sharer, slip[share.name]).set(salesname, slip[share.salesperson]);
            row.set(rate, slip[share.rate]).set(base, figure).set(earned, home(slip, amounts[index]));
        }
    }

    // Each share is rounded on its own. With no decimals and a rate of 30, two shares of 10.01
    // become 300 each, 600 together, though 20.02 converted at once would give 601.
    Decimal home(const Row& slip, const Decimal& amount) const {
        return (amount * trade::rateOf(slip)).rounded(decimals_);
    }

    // The report that splits commissions by mode compares this text, so a change of wording here
    // must be made there too.
    static QString basisText(const Row& slip) {
        return CommissionBasis(slip[outp::rmode]) == CommissionBasis::onCollections ? "收款" : "銷貨";
    }

    int decimals() const { return decimals_; }
    WorkTable take() {
        // Moves the rows out, so it is called once, after both passes.
        rows_.sort({outp::tradedate, outp::tradeno});
        return std::move(rows_);
    }

private:
    const int decimals_;
    const QString sharer_;
    WorkTable rows_;
};

// A sale or receipt pays from the amounts saved on the slip; for returns the shares are worked out
// from the slip's rates instead.
std::array<Decimal, sharers> storedShares(const Row& slip) {
    std::array<Decimal, sharers> amounts;
    for (int index = 0; index < sharers; ++index)
        amounts[index] = slip[slipShares[index].amount];
    return amounts;
}

/// What the slips that pay on sales earned and gave back in the period.
void onSales(Session& session, const Criteria& criteria, Earnings& earnings) {
    const Condition paysOnSales = outp::rmode == int(CommissionBasis::onSales) && counted(session);
    for (const auto& [number, slip] : slipsNamed(session, slipsOfPeriod(session, criteria) && paysOnSales))
        earnings.add(slip, slip[outp::tradedate], number, slip[outp::ctmno], "銷貨",
                     trade::commissionBase(slip, earnings.decimals()), storedShares(slip));

    // The period and customers are tested on the return, and the slip only on its mode and
    // visibility. A January sale returned in February is therefore taken back in February, even
    // when January is not reported.
    const auto [returns, slips] = returnsOf(
        session, criteria.between(outp::tradedate, outback::tradedate) && criteria.range(outp::ctmno, outback::ctmno),
        paysOnSales, earnings.decimals());
    for (const Returned& one : returns)
        if (const auto found = slips.find(one.slip); found != slips.end())
            earnings.add(found->second, one.date, one.number, one.customer, "銷退", -one.base,
                         trade::sharesOf(found->second, -one.base, earnings.decimals()));
}

/// What the slips that pay on collections earned by the receipts of the period, and gave back by the returns that
/// those receipts offset.
void onCollections(Session& session, const Criteria& criteria, Earnings& earnings) {
    // No period is set on these slips, since a receipt of the period may settle a slip of any
    // earlier date.
    const Condition paysOnCollections = outp::rmode == int(CommissionBasis::onCollections) && counted(session);
    const SlipNames theirs(session, paysOnCollections);
    if (theirs.empty())
        return;
    const Condition inPeriod =
        criteria.between(outp::tradedate, cashin::datadate) && criteria.range(outp::ctmno, cashin::ctmno);
    const Query receiptsOfPeriod = from(cashin::table).select({cashin::cashino}).where(inPeriod);
    const Condition lines =
        oneOf(cashtra::cashino, receiptsOfPeriod) && theirs.naming(cashtra::tradeno) && cashtra::tpay != 0;
    const WorkTable settled = session.store.fetch(
        from(cashtra::table).select({cashtra::cashino, cashtra::tradeno, cashtra::tpay, cashtra::tdis}).where(lines));

    // Keyed by return, so a return named on several lines is given back once, under the first
    // receipt read.
    std::map<QString, QString> offsetBy; // return, receipt
    const Query returnsOfTheirs =
        from(outback::table).select({outback::tradeno}).where(theirs.naming(outback::otradeno));
    const Condition offsetLines = oneOf(cashtrb::cashino, receiptsOfPeriod) && cashtrb::cashmark == true &&
                                  oneOf(cashtrb::tradeno, returnsOfTheirs);
    session.store.forEach(from(cashtrb::table).select({cashtrb::cashino, cashtrb::tradeno}).where(offsetLines),
                          [&](const Row& line) { offsetBy.emplace(line[cashtrb::tradeno], line[cashtrb::cashino]); });
    if (settled.empty() && offsetBy.empty())
        return;

    // The dates of the receipts that earned.
    std::map<QString, Date> receipts;
    const Condition earning =
        oneOf(cashin::cashino, from(cashtra::table).select({cashtra::cashino}).where(lines)) ||
        oneOf(cashin::cashino, from(cashtrb::table).select({cashtrb::cashino}).where(offsetLines));
    // Holds a date for each receipt found above, because the condition repeats theirs within the
    // same transaction. The lookups below use [], which would silently insert a blank date if this
    // condition were made narrower.
    session.store.forEach(from(cashin::table).select({cashin::cashino, cashin::datadate}).where(inPeriod && earning),
                          [&](const Row& row) { receipts.emplace(row[cashin::cashino], row[cashin::datadate]); });

    const Slips slips =
        slipsNamed(session, oneOf(outp::tradeno, from(cashtra::table).select({cashtra::tradeno}).where(lines)) &&
                                paysOnCollections);
    for (const Row& line : settled)
        if (const auto found = slips.find(line[cashtra::tradeno]); found != slips.end()) {
            const Row& slip = found->second;
            // For a slip of 1000 before tax and 1050 in total, a line with tpay 535 and tdis 10
            // collects 525, half the total, so the base shown is 500.
            const Decimal collected = line[cashtra::tpay] - line[cashtra::tdis];
            // Shown before tax, as the rates are.
            const Decimal net = trade::partOf(trade::commissionBase(slip, earnings.decimals()), slip[outp::tamount],
                                              collected, earnings.decimals());
            // The shares are worked out from `collected`, tax included, because it is measured
            // against the slip's total; passing `net` would pay too little.
            earnings.add(slip, receipts[line[cashtra::cashino]], line[cashtra::cashino], slip[outp::ctmno], "收款", net,
                         trade::collectedSharesOf(slip, collected, earnings.decimals()));
        }

    if (offsetBy.empty())
        return;
    const auto [returns, returned] =
        returnsOf(session, oneOf(outback::tradeno, from(cashtrb::table).select({cashtrb::tradeno}).where(offsetLines)),
                  paysOnCollections, earnings.decimals());
    for (const Returned& one : returns)
        if (const auto found = returned.find(one.slip); found != returned.end()) {
            // The row carries the receipt's number and date, not the return's, since the offset is
            // what takes the commission back. The return's own date need not lie in the period.
            const QString receipt = offsetBy[one.number];
            earnings.add(found->second, receipts[receipt], receipt, one.customer, "沖銷退", -one.base,
                         trade::sharesOf(found->second, -one.base, earnings.decimals()));
        }
}

} // namespace

WorkTable sharedCommissions(Session& session, const Criteria& criteria) {
    Earnings earnings(session, criteria);
    // Opened before the first query so that slips, returns and receipts are seen in one state; the
    // lookups between them rely on it.
    Transaction reading(session.store, Transaction::Mode::read);
    onSales(session, criteria, earnings);
    onCollections(session, criteria, earnings);
    reading.commit();
    return earnings.take();
}

// Ignores the slip's mode: every slip with a commission counts on its sale date, so the basis is
// fixed as 銷貨.
WorkTable salespersonCommissions(Session& session, const Criteria& criteria) {
    const int decimals = session.decimals().amount;
    const std::vector<Filed> filings = criteria.filings();
    WorkTable rows(
        {outp::tradedate, outp::tradeno, outp::ctmno, outp::salesno, kind, slipno, basis, rate, base, earned});
    const auto add = [&](const Row& slip, const Date& date, const QString& number, const QString& customer,
                         const QString& what, const Decimal& figure, const Decimal& amount) {
        const Decimal whole = trade::commissionBase(slip, decimals);
        Row& row = rows.append();
        row.set(outp::tradedate, date).set(outp::tradeno, number).set(outp::ctmno, customer);
        row.set(outp::salesno, slip[outp::salesno]).set(kind, what).set(slipno, slip[outp::tradeno]);
        row.set(basis, "銷貨").set(base, figure).set(earned, (amount * trade::rateOf(slip)).rounded(decimals));
        // The rate is not stored but derived as a percentage: a commission of 50 on 1500 before
        // tax shows 3.3333. A base of zero shows a rate of zero, avoiding the division.
        row.set(rate, whole.isZero() ? Decimal() : (slip[outp::comamt] * 100 / whole).rounded(4));
    };
    Transaction reading(session.store, Transaction::Mode::read);
    // Also applied to the slips that returns name, so a return follows the salesperson of its
    // slip, and one whose slip had no commission is left out.
    const Condition earns = outp::comamt != 0 && criteria.range(outp::salesno) && counted(session);
    for (const auto& [number, slip] :
         slipsNamed(session, slipsOfPeriod(session, criteria) && earns, Read::commissionOnly, filings))
        add(slip, slip[outp::tradedate], number, slip[outp::ctmno], "銷貨", trade::commissionBase(slip, decimals),
            slip[outp::comamt]);
    const auto [returns, slips] = returnsOf(
        session, criteria.between(outp::tradedate, outback::tradedate) && criteria.range(outp::ctmno, outback::ctmno),
        earns, decimals, Read::commissionOnly, filings);
    // Takes back the commission in proportion: a slip that paid 50 on 1000 gives back 10 when 200
    // of it is returned.
    for (const Returned& one : returns)
        if (const auto found = slips.find(one.slip); found != slips.end())
            add(found->second, one.date, one.number, one.customer, "銷退", -one.base,
                trade::partOf(found->second[outp::comamt], trade::commissionBase(found->second, decimals), -one.base,
                              decimals));
    reading.commit();
    rows.sort({outp::salesno, outp::tradedate, outp::tradeno});
    return rows;
}

} // namespace qnvex::reports::commission
