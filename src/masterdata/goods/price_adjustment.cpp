/*
 * Works out new goods prices and writes them in two separate steps. The preview reads the wanted
 * goods, passes each chosen price through the rounding rule and keeps the altered ones as rows of
 * old and new price. Applying takes only those rows, never the rule, so what was shown is what is
 * written. It first compares each old price with the stored one, then updates, commits and logs.
 * The preview must therefore carry the column name and the old price of every row.
 */
#include "masterdata/goods/price_adjustment.h"

#include "core/session/refusal.h"
#include "core/session/waiting.h"
#include "schema/tables/goods.h"

#include <map>

namespace qnvex::masterdata {

Decimal PriceAdjustment::adjusted(const Decimal& price) const {
    if (price.isZero())
        return price;
    // For a price of 98 and a value of 5, percent gives 102.9 and amount gives 103. A negative
    // value lowers the price.
    const Decimal raw = by == By::percent ? price * (100 + value) / 100 : price + value;
    // A unit of 0 counts as 1, which keeps the division below from dividing by zero.
    const Decimal step = unit.isZero() ? Decimal(1) : unit;
    const Decimal steps = raw / step;
    // Rounding is done on the number of units: 102.9 with a unit of 10 is 10.29 steps, so up gives
    // 110, while down and half up give 100.
    switch (rounding) {
    case Rounding::up:
        return steps.ceil() * step;
    case Rounding::down:
        return steps.floor() * step;
    case Rounding::halfUp:
        break;
    }
    return steps.rounded(0) * step;
}

WorkTable previewAdjustment(Store& store, const Condition& wanted, const PriceAdjustment& adjustment) {
    // The chosen price columns must be selected here, since the loop below reads them by name.
    std::vector<Selected> columns{goods::goodno, goods::goodname};
    for (const PriceColumn& price : adjustment.columns)
        columns.emplace_back(price.column);
    WorkTable shown(
        {goods::goodno, goods::goodname, preview::caption, preview::column, preview::before, preview::after});
    for (const Row& item : store.fetch(from(goods::table).select(columns).where(wanted).orderBy({goods::goodno}))) {
        for (const PriceColumn& price : adjustment.columns) {
            const Decimal before = item.value(price.column.name).toDecimal();
            const Decimal after = adjustment.adjusted(before);
            // Leaves out prices of 0 and those that rounding brings back to where they were.
            if (after == before)
                continue;
            // The test sees the rounded price, and a single refusal ends the whole preview.
            if (after.sign() < 0)
                throw Refusal(QString("貨品 %1 之%2調整後小於零,無法調整").arg(item[goods::goodno], price.caption),
                              BoxKind::stop);
            shown.append()
                .set(goods::goodno, item[goods::goodno])
                .set(goods::goodname, item[goods::goodname])
                .set(preview::caption, price.caption)
                .set(preview::column, price.column.name.toString())
                .set(preview::before, before)
                .set(preview::after, after);
        }
    }
    return shown;
}

namespace {

/// The preview's rows of one goods item.
struct ItemChange {
    std::vector<Selected> assignments;
    QStringList described;
};

} // namespace

int applyAdjustment(Session& session, const WorkTable& preview, const QString& program) {
    // Grouped by goods code, so an item with three changed prices gets one update and one log
    // entry.
    std::map<QString, ItemChange> changes;
    for (const Row& row : preview) {
        ItemChange& change = changes[row[goods::goodno]];
        // The preview holds the column's name as text; it must be the name of a goods column, as
        // previewAdjustment writes it.
        const ColumnDef& column = *goods::table.column(Name(row[preview::column]));
        change.assignments.emplace_back(column, Term(row[preview::after]));
        change.described << QString("%1 %2→%3")
                                .arg(row[preview::caption], row[preview::before].toString(),
                                     row[preview::after].toString());
    }
    Store& store = session.store;
    {
        const Waiting waiting(session.prompter, "貨品單價調整中,請稍後.........");
        Transaction transaction(store);
        // Every row is checked before the first update, since an update would change the stored
        // prices being compared.
        for (const Row& row : preview) {
            // Another workstation may have changed a price since the preview, which was then worked out from another.
            const Row stored = store.firstOrBlank(from(goods::table).where(goods::goodno == row[goods::goodno]));
            if (stored.value(Name(row[preview::column])).toDecimal() != row[preview::before])
                throw Refusal(QString("貨品 %1 之%2已被變更,請重新預覽").arg(row[goods::goodno], row[preview::caption]),
                              BoxKind::stop);
        }
        for (const auto& [code, change] : changes)
            store.update(goods::table, change.assignments, goods::goodno == code);
        transaction.commit();
    }
    // Logged after the commit, so a refused batch leaves no entries.
    for (const auto& [code, change] : changes)
        session.insertlog({.program = program,
                           .number = code,
                           .command = "okbtn",
                           .phase = "單價調整",
                           .remark = change.described.join("; ")});
    return int(changes.size());
}

} // namespace qnvex::masterdata
