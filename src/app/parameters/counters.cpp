/*
 * Finds the column that counts a kind's serial numbers from its head letter's setting, and reads
 * or writes the last number there. Reading and writing address the counter's table without a
 * condition, as a table of one row.
 */
#include "app/parameters/counters.h"

#include "core/numbering/kinds.h"
#include "core/settings/numbering_stock.h"
#include "schema/catalogue.h"
#include "schema/tables/seqno.h"

namespace qnvex::app {

const ColumnDef* counterOf(const SettingDef& headLetter) {
    // Settings are matched by where they are stored, not by address, so another definition of the
    // same place matches too.
    const auto is = [&](const SettingDef& other) {
        return other.place.string == headLetter.place.string && other.place.position == headLetter.place.position;
    };
    for (int index = 0; index <= int(Numbered::category); ++index)
        if (const NumberedKind& kind = numberedKind(Numbered(index)); kind.headSetting && is(*kind.headSetting))
            return kind.counter;
    // No form numbers these two.
    return is(setting::dismantlingHead) ? &seqno::bmgseqno : is(setting::assemblyHead) ? &seqno::bmcseqno : nullptr;
}

Value readCounter(Store& store, const ColumnDef& counter) {
    const auto row = store.first(from(tableOf(counter)).select({counter}));
    return row ? row->at(0) : counter.blank();
}

void writeCounter(Store& store, const ColumnDef& counter, const Value& last) {
    const TableDef& table = tableOf(counter);
    Transaction transaction(store);
    // No row updated means the table is still empty, so the first write inserts one.
    if (store.update(table, {{counter, last}}, {}) == 0)
        store.insert(table, Row(table).set(counter, last));
    transaction.commit();
}

} // namespace qnvex::app
