#include "core/output/criteria.h"

#include "platform/values/text.h"
#include "schema/catalogue.h"
#include "schema/tables/tkind.h"

#include <algorithm>

namespace qnvex {

const TableDef& filedIn(const TableDef& live, Filed filed) {
    if (filed == Filed::live)
        return live;
    const TableDef* twin = historyTwin(live);
    if (!twin)
        throw std::logic_error("the table " + std::string(live.name.view()) + " has no twin carried forward");
    return *twin;
}

ColumnDef rangeEnd(const ColumnDef& column) {
    ColumnDef end = column;
    end.name = column.name.toString() + "_to";
    return end;
}

ColumnDef codeList(const ColumnDef& column) {
    return memoColumn(column.name.toString() + "_list");
}

QStringList Criteria::codes(const ColumnDef& column) const {
    return commaSeparated(entries_.value(codeList(column).name).toText());
}

Condition Criteria::range(const ColumnDef& column, const std::optional<Term>& on) const {
    return within(on.value_or(column), entries_.value(column.name), entries_.value(rangeEnd(column).name));
}

Condition Criteria::between(const ColumnDef& column, const std::optional<Term>& on) const {
    const Value& first = entries_.value(column.name);
    const Value& last = entries_.value(rangeEnd(column).name);
    // A range left blank takes everything, as on every criteria panel.
    if (first.toText().trimmed().isEmpty() && last.toText().trimmed().isEmpty())
        return {};
    return qnvex::between(on.value_or(column), first, last);
}

Condition Criteria::delivery(const Term& ordered, const Term& shipped) const {
    switch (entries_.has(deliveryState.name) ? entries_[deliveryState] : 3) {
    case 1:
        return comparison(ordered, "=", shipped);
    case 2:
        return comparison(ordered, ">", shipped);
    default:
        return {};
    }
}

QString Criteria::deliveryCaption() const {
    static const QString captions[] = {"已交", "未交", "全部"};
    const int state = entries_.has(deliveryState.name) ? entries_[deliveryState] : 3;
    return captions[std::clamp(state, 1, 3) - 1];
}

Condition Criteria::equals(const ColumnDef& column, const std::optional<Term>& on) const {
    return isFilled(column) ? on.value_or(column) == entries_.value(column.name) : Condition();
}

Condition Criteria::ofKind(const Column<QString>& column) const {
    const QString kind = entries_.has(tkind::tkindname.name) ? entries_[tkind::tkindname].trimmed() : QString();
    return kind.isEmpty() ? Condition() : column == column.fit(kind);
}

Condition Criteria::contains(const ColumnDef& column, const std::optional<Term>& on) const {
    const QString part = entries_.value(column.name).toText().trimmed();
    return part.isEmpty() ? Condition() : qnvex::contains(on.value_or(column), part);
}

Condition Criteria::startsWith(const ColumnDef& column, const std::optional<Term>& on) const {
    const QString prefix = entries_.value(column.name).toText().trimmed();
    return prefix.isEmpty() ? Condition() : qnvex::startsWith(on.value_or(column), prefix);
}

Condition Criteria::listed(const ColumnDef& column, const std::optional<Term>& on) const {
    const QStringList wanted = codes(column);
    return wanted.isEmpty() ? Condition() : oneOf(on.value_or(column), wanted);
}

Query Criteria::narrowed(const Query& query, const std::vector<ColumnDef>& needs) const {
    if (!layoutReads)
        return query;
    const std::set<QString> read = layoutReads();
    return query.selectOnly([&](const ColumnDef& column) {
        return read.contains(column.name.toString().toLower()) ||
               std::ranges::any_of(needs, [&](const ColumnDef& needed) { return needed.name == column.name; });
    });
}

} // namespace qnvex
