#pragma once

// How a statement reads a partner's documents quickly. A form prints one partner's statement after another's by the
// same rules, so the queries made for one are kept for the next and asked again with the next partner's values; the
// partner's slips are read where the engine holds them, and a month is compared as the bytes of its text.

#include "platform/store/repeated_query.h"
#include "platform/store/store.h"

#include <array>
#include <memory>
#include <set>

namespace qnvex::trade::statements {

/// Whether the text comes before the other, as a row's texts compare: UTF-8 is in the order of its characters.
inline bool textBefore(QByteArrayView text, QByteArrayView other) {
    return std::string_view(text.data(), size_t(text.size())) < std::string_view(other.data(), size_t(other.size()));
}

/// A partner's few documents, which the partner's index gives by date alone.
Query inListOrder(const TableDef& table);

/// What a statement lists of a table, by the names of what it reads: the columns that it reckons with and lists them
/// by, and those in lower case that its caller reads. A statement after another reads the same of the same tables, and
/// the query that `make` gives, without its conditions, is kept for it, since each of its columns is made anew with
/// what the query writes of it.
const Query& keptQuery(const TableDef& table, const std::vector<Name>& names, const std::set<QString>& reads,
                       const std::function<Query()>& make);

/// Which conditions a statement puts on a partner's documents besides the partner: up to the last of its dates or of
/// its months, and of the kind and the department asked for.
struct ConditionsForm {
    bool byDates = false;
    bool byKind = false;
    bool byDepartment = false;

    bool operator==(const ConditionsForm&) const = default;
};

/// The partner's documents of `table`, of the values that the statement gives: the partner, the last date or month,
/// and the kind and the department where `form` has them.
Condition partnersDocuments(const TableDef& table, const Column<QString>& partner, ConditionsForm form,
                            const std::vector<Value>& values);

/// Of a partner's slips of `table`, those from `first` on, a date or a month as `byDates` says, and of those before
/// only the slips that may be owed on: one paid in full adds nothing to what is brought forward, and most of a
/// partner's history is.
Condition ofMonthsOrOwed(const TableDef& table, bool byDates, const Value& first);

/// The partner's documents of `base`'s table, asked again with the values of each statement's partner and months;
/// where `ofMonthsOrOwedToo`, only those of ofMonthsOrOwed() as well, from the first date or month that ends `values`.
std::shared_ptr<const RepeatedQuery> partnersQuery(Query base, const Column<QString>& partner, ConditionsForm form,
                                                   const std::vector<Value>& values, bool ofMonthsOrOwedToo = false);

/// The columns of `table` named by `names`, or in lower case by `reads`, where a longer name is no column's, in the
/// table's order.
std::vector<Selected> namedColumns(const TableDef& table, std::vector<Name> names, const std::set<QString>& reads);

/// How many owed slips a statement finds one by one by their ids; more are found at once.
constexpr size_t mostKeptIds = 8;

/// How the slips are read for what the statement reckons with, worked out once for a statement after another of the
/// same rules and conditions.
struct SlipsReading {
    std::vector<ColumnDef> columns;
    /// The places among them of the month, date, currency, rate, tax mark, amount, tax, total, paid, discount,
    /// group, number, home amount, tax and total, or -1 where they are not read; then of the id.
    std::array<int, 16> places;
    std::shared_ptr<const RepeatedQuery> query;
    /// Where the caller says what it reads of the listed documents: that, the returns with it, and a listed slip by
    /// its id.
    std::optional<std::set<QString>> reads;
    std::shared_ptr<const RepeatedQuery> returns;
    mutable std::shared_ptr<const RepeatedQuery> listedById;
};

/// What decides how a statement reads the slips, beside what its caller reads: the tables, the partner's column, the
/// conditions, and whether the groups, the numbers and the home figures are read.
struct SlipsReadingKey {
    const TableDef* table;
    Name tableName;
    size_t width;
    Name returnsName;
    size_t returnsWidth;
    Name partner;
    ConditionsForm form;
    bool groups, numbers, home;

    bool operator==(const SlipsReadingKey&) const = default;
};

/// The reading kept for the key and `reads`, or the one that `make` gives, kept for the statements after.
const SlipsReading& keptSlipsReading(const SlipsReadingKey& key, const std::optional<std::set<QString>>& reads,
                                     const std::function<std::unique_ptr<SlipsReading>()>& make);

/// The partner's slips of `table` by date with the `reckoned` columns that the table has, those before the months
/// only where they may be owed on, asked with `values` and then the first date or month; and, where `returns` is
/// given, the partner's returns by it, asked with `values`.
std::unique_ptr<SlipsReading> slipsReading(const TableDef& table, const std::vector<ColumnDef>& reckoned,
                                           const Column<QString>& partner, ConditionsForm form,
                                           const std::vector<Value>& values, const Value& first,
                                           const std::optional<Query>& returns,
                                           const std::optional<std::set<QString>>& reads);

} // namespace qnvex::trade::statements
