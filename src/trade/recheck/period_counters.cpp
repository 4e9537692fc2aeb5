/*
 * Reads and writes the row of a counter whose last number begins with a given period, adding the
 * row once the user agrees.
 */
#include "trade/recheck/period_counters.h"

#include "schema/catalogue.h"

namespace qnvex::trade {
namespace {

Query rowsOf(const Column<QString>& counter, const QString& period) {
    return from(tableOf(counter)).where(startsWith(counter, period));
}

} // namespace

QString lastNumberOf(Store& store, const Column<QString>& counter, const QString& period) {
    return store.value(counter, rowsOf(counter, period));
}

void setLastNumber(Session& session, const Column<QString>& counter, const QString& period, const QString& number) {
    Store& store = session.store;
    const TableDef& table = tableOf(counter);
    if (!store.any(rowsOf(counter, period)) && !session.prompter.confirm("無此日期資料,是否新增"))
        return;
    Transaction transaction(store);
    // Looked up again inside the transaction, since the check above came before it and the
    // question may have stood open meanwhile.
    if (const auto row = store.first(rowsOf(counter, period)))
        store.update(table, *row, Row(*row).set(counter, number));
    else
        store.insert(table, Row(table).set(counter, number));
    transaction.commit();
}

} // namespace qnvex::trade
