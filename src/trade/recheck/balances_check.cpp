/*
 * Compares the balances stored for partners with sums taken from their documents, and rewrites the
 * stored ones that differ. Both sides are brought into the same map, keyed by partner and kind of
 * balance: `gather` reads the stored figures and the two counting functions read the documents,
 * then `differences` lists the keys whose amounts part. The rechecks hand that same search to
 * `rewrite`, which runs it inside its transaction and so writes from fresh figures, not from a
 * list shown earlier. Both sides must cover the same range of partners, since a stored balance
 * without a count is due zero.
 */
#include "trade/recheck/balances_check.h"

#include "schema/tables/cashin.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctm.h"
#include "schema/tables/preout.h"
#include "trade/posting/points.h"
#include "trade/recheck/tally.h"
#include "trade/refusals.h"

namespace qnvex::trade {
namespace {

/// By partner and `balancecheck::what`.
using Balances = std::map<std::pair<QString, QString>, Decimal>;

/// What `what` says of the advances in home currency, which no currency code can be.
const QString homeCurrency = "本幣";

/// Where a balance is kept: the column of the first row of its partner, and of its currency where it has one.
struct BalanceColumn {
    const TableDef& table;
    Column<QString> partner;
    std::optional<Column<QString>> currency;
    ColumnDef amount;

    Condition of(const QString& code, const QString& what) const {
        Condition key = in(table.name, partner) == code;
        if (currency)
            key &= in(table.name, *currency) == what;
        return key;
    }

    void gather(Store& store, Balances& balances, const CodeRange& range) const {
        std::vector<Selected> columns{partner, amount};
        if (currency)
            columns.emplace_back(*currency);
        // Rows come by row id and `emplace` keeps an amount already there, so of two rows for one
        // key, holding 5 and then 7, the 5 counts. `write` picks its first row by the same order;
        // otherwise the balance compared would not be the one replaced.
        store.forEach(from(table)
                          .select(columns)
                          .where(within(in(table.name, partner), range.from, range.to))
                          .orderBy({rowId(table)}),
                      [&](const Row& row) {
                          const QString what = currency ? row[*currency] : QString(homeCurrency);
                          balances.emplace(std::pair(row[partner], what), row.value(amount.name).toDecimal());
                      });
    }

    /// The first row of the key takes the balance and any other row of it nothing; a missing row is added where
    /// the key has a currency, and a partner that is not on file is passed over.
    void write(Store& store, const QString& code, const QString& what, const Decimal& balance) const {
        const auto id = rowId(table);
        const auto first = store.first(from(table).select({partner}).where(of(code, what)).orderBy({id}));
        if (!first) {
            if (currency)
                store.insert(table, Row(table).set(partner, code).set(*currency, what).set(amount, balance));
            return;
        }
        store.update(table, {{amount, balance}}, id == first->id());
        store.update(table, {{amount, Decimal()}}, of(code, what) && id != first->id());
    }
};

/// As `within` finds it, in Big5 order.
bool inRange(const QString& code, const CodeRange& range) {
    // Must admit the same codes as the `within` of `gather`: a customer gathered there but turned
    // away here would count as zero, and `recheckPoints` would wipe the balance. Hence the
    // comparison through `Value` instead of `QString`'s own order.
    return !code.isEmpty() && (range.from.isEmpty() || Value(code) >= Value(range.from)) &&
           (range.to.isEmpty() || Value(code) <= Value(range.to));
}

WorkTable differences(const Balances& stored, const Balances& counted) {
    using namespace balancecheck;
    WorkTable found({code, what, balancecheck::stored, balancecheck::counted});
    // The union of both sides, so a key that just one of them has is still compared, and one that
    // both have is listed once.
    std::set<std::pair<QString, QString>> keys;
    for (const Balances* balances : {&stored, &counted})
        for (const auto& [key, amount] : *balances)
            keys.insert(key);
    // A key missing from one side counts as zero there, so a stored 0 without documents is no
    // difference.
    const auto of = [](const Balances& balances, const std::pair<QString, QString>& key) {
        const auto found = balances.find(key);
        return found == balances.end() ? Decimal() : found->second;
    };
    // In home currency, with C1 stored at 50 and counted at 30 and C2 only counted, at 10, C1 is
    // listed as 50 against 30 and C2 is left out. By currency, C2's 10 is listed against a stored
    // 0, and `write` then adds the row.
    for (const auto& key : keys)
        // A partner that is not on file has no balance to put right.
        if (const Decimal kept = of(stored, key), due = of(counted, key);
            kept != due && (key.second != homeCurrency || stored.contains(key)))
            found.append()
                .set(code, key.first)
                .set(what, key.second)
                .set(balancecheck::stored, kept)
                .set(balancecheck::counted, due);
    return found;
}

/// Writes each difference in one transaction, which finds them anew, and logs each.
int rewrite(Session& session, const QString& program, const std::function<WorkTable()>& findDifferences,
            const std::function<const BalanceColumn&(const QString& what)>& keptFor) {
    int changed = 0;
    // Filled during the rebuild and written after it returns, so an exception out of the rebuild
    // leaves no entries for changes that were not kept.
    std::vector<Activity> log;
    rebuild(session, refusals::notSaved, {[&] {
                for (const Row& row : findDifferences()) {
                    using namespace balancecheck;
                    keptFor(row[what]).write(session.store, row[code], row[what], row[counted]);
                    log.push_back({.program = program,
                                   .number = row[code],
                                   .command = "okbtn",
                                   .phase = "重新計算",
                                   .remark = QString("%1 %2 → %3")
                                                 .arg(row[what], row[stored].toString(), row[counted].toString())
                                                 .trimmed()});
                    ++changed;
                }
            }});
    for (const Activity& activity : log)
        session.insertlog(activity);
    return changed;
}

const BalanceColumn& pointsKept() {
    // Static because `rewrite` takes the column by reference, which has to stay valid after this
    // returns.
    static const BalanceColumn kept{ctm::table, ctm::ctmno, {}, ctm::pointqty};
    return kept;
}

Balances countedPoints(Session& session, const CodeRange& range) {
    Balances counted;
    for (const PointsEntry& entry : pointsEntries(session.store))
        if (inRange(entry.holder, range))
            counted[{entry.holder, homeCurrency}] += entry.points.net();
    return counted;
}

/// Of advances: in home currency on the partner, and by currency in the balances.
BalanceColumn advancesKept(const Ledger& ledger, bool byCurrency) {
    if (byCurrency)
        return {ledger.balances, ledger.of(ledger.balances, ledger.partner),
                ledger.of(ledger.balances, cprepay::curtype), *ledger.balances.column(cprepay::prepay.name)};
    return {ledger.partners, ledger.of(ledger.partners, ledger.partner), {}, *ledger.partners.column(ctm::prepay.name)};
}

Balances countedAdvances(Session& session, const Ledger& ledger, const CodeRange& range) {
    Balances counted;
    // Each row counts twice: once converted, under the home currency, and once as it stands, under
    // its own currency. An advance of 100 that converts to 3000 adds 3000 and 100; a write-off of
    // 40 that converts to 1200 takes these to 1800 and 60.
    const auto count = [&](const TableDef& table, const Column<Decimal>& paid, int sign) {
        const auto partner = ledger.of(table, ledger.partner);
        session.store.forEach(
            from(table)
                .select({partner, ledger.of(table, preout::curtype), ledger.of(table, preout::exrate),
                         in(table.name, paid)})
                .where(in(table.name, paid) != Decimal() && within(partner, range.from, range.to)),
            [&](const Row& row) {
                const Decimal amount = row.value(paid.name).toDecimal();
                counted[{row[partner], homeCurrency}] += sign * inHomeCurrency(session, ledger, row, amount);
                counted[{row[partner], row.value(preout::curtype.name).toText()}] += sign * amount;
            });
    };
    count(ledger.advances, preout::preamt, 1);
    count(ledger.writeOffs, cashin::prepay, -1);
    if (ledger.oldWriteOffs)
        count(*ledger.oldWriteOffs, cashin::prepay, -1);
    return counted;
}

} // namespace

WorkTable pointDifferences(Session& session, const CodeRange& customers) {
    Transaction reading(session.store, Transaction::Mode::read);
    Balances stored;
    pointsKept().gather(session.store, stored, customers);
    const Balances counted = countedPoints(session, customers);
    reading.commit();
    WorkTable found = differences(stored, counted);
    // Blanked only after the comparison, which needs the home currency key to pass over customers
    // that are not on file.
    for (Row& row : found)
        row.set(balancecheck::what, QString());
    return found;
}

int recheckPoints(Session& session, const CodeRange& customers) {
    return rewrite(
        session, "客戶點數檢核計算", [&] { return pointDifferences(session, customers); },
        [](const QString&) -> const BalanceColumn& { return pointsKept(); });
}

WorkTable advanceDifferences(Session& session, const Ledger& ledger, const CodeRange& partners) {
    Transaction reading(session.store, Transaction::Mode::read);
    Balances stored;
    // Both kinds share one map without clashing, because the home currency's key is no currency
    // code.
    for (const bool byCurrency : {false, true})
        advancesKept(ledger, byCurrency).gather(session.store, stored, partners);
    const Balances counted = countedAdvances(session, ledger, partners);
    reading.commit();
    return differences(stored, counted);
}

int recheckAdvances(Session& session, const Ledger& ledger, const CodeRange& partners) {
    // Both live here until `rewrite` returns, since the lambda below hands out references to them.
    // Its return type is spelled out because a deduced one would be a copy, and the reference
    // would be left pointing at a temporary.
    const BalanceColumn home = advancesKept(ledger, false), byCurrency = advancesKept(ledger, true);
    // The ledger is told by its address, so a copy of the receivables would be logged under the
    // suppliers' caption.
    return rewrite(
        session, &ledger == &receivables() ? "客戶預收檢核" : "廠商預付檢核",
        [&] { return advanceDifferences(session, ledger, partners); },
        [&](const QString& what) -> const BalanceColumn& { return what == homeCurrency ? home : byCurrency; });
}

} // namespace qnvex::trade
