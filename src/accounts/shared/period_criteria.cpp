/*
 * Supplies period reports with ready boxes, a condition on slips and the variables their layouts
 * read. The settled-state box yields a number that inSettledState turns into a condition and
 * settledStateCaption into text, so the order of its options, the enum and the captions must stay
 * the same.
 */
#include "accounts/shared/period_criteria.h"

#include "core/session/session.h"
#include "masterdata/references.h"
#include "schema/tables/outp.h"

namespace qnvex::accounts {
namespace {

constexpr auto settledState = integerColumn("ptype");
enum SettledState { settled = 1, notSettled };

} // namespace

Range fromBlank(Range range) {
    // The blank is taken from the column now and kept by value in the function, which therefore
    // does not refer to the local range.
    range.from.firstValue = [blank = range.from.column.blank()](Session&) { return blank; };
    return range;
}

std::map<QString, Value> decimalsOf(const Session& session) {
    const Decimals decimals = session.decimals();
    return {{"cQtydec", decimals.quantity}, {"cPridec", decimals.price}, {"cAmodec", decimals.amount}};
}

QString paddedCode(const QString& text) {
    // Padding never cuts: a trimmed code longer than ten characters keeps its length.
    return text.trimmed().leftJustified(10, u' ');
}

QString typedList(const Criteria& criteria, const ColumnDef& column) {
    return criteria.entries().value(codeList(column).name).toText() + ",";
}

Field settledStateBox() {
    return options(settledState, "資料型態", {"已 收", "未 收", "全 部"}).initially(settled);
}

Condition inSettledState(const Criteria& criteria, const trade::Ledger& ledger) {
    const auto own = [&](const Column<Decimal>& column) { return ledger.of(ledger.slips, column); };
    // With a total of 100, 90 received and 10 discounted, 0 is left and the slip is settled; an
    // overpaid slip falls below zero and counts as settled too.
    const Term unpaid = own(outp::tamount) - own(outp::moneypay) - own(outp::discount);
    switch (criteria[settledState]) {
    case settled:
        return unpaid <= Decimal(0);
    case notSettled:
        return unpaid > Decimal(0);
    default:
        return {};
    }
}

QString settledStateCaption(const Criteria& criteria) {
    static const QString captions[] = {"已收", "未收", "全部"};
    return captions[std::clamp(criteria[settledState], 1, 3) - 1];
}

} // namespace qnvex::accounts
