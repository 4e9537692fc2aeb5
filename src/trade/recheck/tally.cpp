/*
 * Gathers totals by key in memory and writes them back to a table, changing as few rows as it can.
 * add() fills the map, either from one row or from a grouped query whose result rows go through
 * the first overload. writeTo() uses the map up as it matches rows, so addMissingRows() must come
 * after it and sees just the leftovers. rebuild() supplies the transaction that such steps run in.
 */
#include "trade/recheck/tally.h"

#include "core/session/refusal.h"
#include "schema/catalogue.h"

#include <QScopeGuard>

namespace qnvex::trade {
namespace {

constexpr auto total = numberColumn("total");
constexpr int rowsPerProgress = 500;

} // namespace

QStringList Tally::keyOf(const Row& row) const {
    QStringList key;
    for (const ColumnDef& column : key_)
        key << row.value(column.name).toText();
    return key;
}

void Tally::add(const Row& keyed, const Decimal& amount) {
    totals_[keyOf(keyed)] += amount;
}

void Tally::add(int sign, const Query& rows, const Term& amount, std::vector<Term> key) {
    std::vector<Selected> selected{{total, sql::sum(amount)}};
    std::vector<ColumnDef> groups = key_;
    // The column borrows the source's table name just to build its term, then drops it, so the
    // result carries the plain name that keyOf() looks up. Given terms are taken in the order of
    // `key_`.
    for (size_t index = 0; ColumnDef & column : groups) {
        column.table = rows.table().name;
        const Term term = key.empty() ? Term(column) : key[index++];
        column.table = {};
        selected.emplace_back(column, term);
    }
    // The sign is applied to the finished sum: 7 with sign -1 adds -7.
    session_.store.forEach(rows.select(selected).groupBy(groups), [&](const Row& row) { add(row, sign * row[total]); });
}

void Tally::writeTo(const ColumnDef& column, const Condition& scope, const QString& progress) {
    const TableDef& table = tableOf(column);
    const Query keys = from(table).select(std::vector<Selected>(key_.begin(), key_.end()));
    const WorkTable rows = session_.store.fetch(keys.alsoSelect({column}).where(scope));
    for (int done = 0; const Row& row : rows) {
        const QStringList key = keyOf(row);
        // Reports at rows 1, 501, 1001 and so on, as `done` has already moved on when it is shown.
        if (done++ % rowsPerProgress == 0)
            session_.prompter.progress(progress + key.join(u','), done, rows.size());
        // Taking the total out of the map is what leaves a second row of the same key with 0.
        const auto found = totals_.extract(key);
        if (const Value value = column.fit(found ? found.mapped() : Decimal()); value != row.value(column.name))
            session_.store.update(table, {{column, value}}, rowId(table) == row.id());
    }
}

void Tally::addMissingRows(const ColumnDef& column) {
    const TableDef& table = tableOf(column);
    Row row(table);
    for (const auto& [key, amount] : std::exchange(totals_, {})) {
        for (int index = 0; const ColumnDef& part : key_)
            row.set(part, key[index++]);
        session_.store.insert(table, row.set(column, amount));
    }
}

void rebuild(Session& session, const QString& failure, const std::vector<std::function<void()>>& steps) {
    const auto clearProgress = qScopeGuard([&] { session.prompter.progress({}); });
    QString outcome(std::ssize(steps), u'0');
    try {
        Transaction transaction(session.store);
        for (int index = 0; const auto& step : steps) {
            step();
            outcome[index++] = u'1';
        }
        // If the commit fails, no step has lasted: two finished steps read "11" until here and are
        // told as "00".
        outcome.fill(u'0');
        transaction.commit();
    } catch (const Error& error) {
        throw Refusal(QString(failure).replace("%1", outcome) + "\n" + error.message());
    }
}

} // namespace qnvex::trade
