/*
 * Reads receipts with the columns that a report asks for and works out for each the money
 * received, converted by the receipt's own rate.
 */
#include "reports/shared/receipts.h"

#include "core/output/gathering.h"
#include "schema/tables/cashin.h"
#include "trade/amounts/totals.h"
#include "trade/settlement/write_off.h"

#include <algorithm>

namespace qnvex::reports {

WorkTable receiptsTaken(Session& session, const Criteria& criteria, const Condition& wanted,
                        const std::vector<ColumnDef>& columns, const std::vector<ColumnDef>& order) {
    std::vector<Selected> selected(columns.begin(), columns.end());
    // The payments and the rate are read even where the caller doesn't ask for them, since
    // `moneyTaken` is worked out from them; a column already asked for is not selected twice.
    for (const ColumnDef& money : std::initializer_list<ColumnDef>{cashin::cashpay, cashin::ttpay, cashin::checkpay,
                                                                   cashin::prepay, cashin::exrate})
        if (std::ranges::none_of(columns, [&](const ColumnDef& column) { return column.name == money.name; }))
            selected.push_back(money);
    const auto of = [&](Filed filed) {
        return from(filedIn(cashin::table, filed), cashin::table.name).select(selected).where(wanted);
    };
    const WorkTable receipts = gatherRows(session.store, criteria, of, order);
    // Only the caller's columns and `moneyTaken` go into the result.
    std::vector<ColumnDef> kept = columns;
    kept.push_back(moneyTaken);
    WorkTable taken(std::move(kept));
    for (const Row& receipt : receipts) {
        Row& row = taken.append();
        for (const ColumnDef& column : columns)
            row.setValue(column.name, receipt.value(column.name));
        row.set(moneyTaken, inHomeCurrency(session, receipt, trade::moneyReceived(receipt)));
    }
    return taken;
}

Decimal inHomeCurrency(Session& session, const Row& receipt, const Decimal& amount) {
    // Rounded after converting, not before: 100.5 at 31.5 is 3165.75, which gives 3166 where
    // amounts have no decimals.
    return (amount * trade::rateOf(receipt)).rounded(session.decimals().amount);
}

} // namespace qnvex::reports
