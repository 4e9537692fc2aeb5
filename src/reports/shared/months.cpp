/*
 * Spreads amounts over the months of a year, one row per key, and supplies the year box, day range
 * and headings that go with such a table. The year typed is turned into calendar days in
 * daysOfYear(), which the headings use too, so both follow the same date style. spreadOverMonths()
 * asks a MonthOf for each row's month and fills one result row at a time.
 */
#include "reports/shared/months.h"

#include "core/calendar/calendar.h"

namespace qnvex::reports {

// In calendar order: month m has index m - 1, which spreadOverMonths() relies on.
const std::array<Column<Decimal>, 12> monthColumns{
    asTotal(numberColumn("jan", 14, 3)), asTotal(numberColumn("feb", 14, 3)), asTotal(numberColumn("mar", 14, 3)),
    asTotal(numberColumn("apr", 14, 3)), asTotal(numberColumn("may", 14, 3)), asTotal(numberColumn("jun", 14, 3)),
    asTotal(numberColumn("jul", 14, 3)), asTotal(numberColumn("aug", 14, 3)), asTotal(numberColumn("sep", 14, 3)),
    asTotal(numberColumn("oct", 14, 3)), asTotal(numberColumn("nov", 14, 3)), asTotal(numberColumn("dec", 14, 3)),
};

Field yearBox(const QString& caption) {
    return field(yearNumber, caption).between(1, 9999).initially([](Session& session) {
        return Value(Decimal(yearOf(session.today(), session.dateStyle())));
    });
}

std::pair<Date, Date> daysOfYear(int typed, DateStyle style) {
    // In the era style a typed 113 becomes 2024; otherwise the year is taken as typed.
    const int year = style == DateStyle::era ? typed + Date::eraOffset : typed;
    return {Date(year, 1, 1), Date(year, 12, 31)};
}

std::map<QString, Value> monthHeadings(int typed, DateStyle style) {
    std::map<QString, Value> headings;
    const Date first = daysOfYear(typed, style).first;
    for (int month = 1; month <= 12; ++month)
        headings[QString("cM%1").arg(month)] = monthHeading(first.addMonths(month - 1), style);
    return headings;
}

std::map<QString, Value> monthHeadings(Session& session, const Criteria& criteria) {
    return monthHeadings(criteria[yearNumber].toInt(), session.dateStyle());
}

MonthOf monthOfDate(const Column<Date>& date) {
    return [date](const Row& row) {
        const Date day = row[date];
        return day.isEmpty() ? 0 : day.month();
    };
}

WorkTable spreadOverMonths(const WorkTable& rows, const ColumnDef& key, const MonthOf& month,
                           const Column<Decimal>& amount) {
    ColumnDef code = key;
    // The result is no longer tied to a stored table, so the key stands there under its bare name.
    code.table = {};
    std::vector<ColumnDef> columns{code};
    columns.insert(columns.end(), monthColumns.begin(), monthColumns.end());
    columns.push_back(yearTotal);
    WorkTable spread(columns);

    // Sorting a copy brings equal keys together, so each row need only be compared with the last
    // result row.
    WorkTable sorted = rows;
    sorted.sort({SortKey(key)});
    std::array<Decimal, 12> sums{};
    const auto close = [&] {
        Row& row = spread[spread.size() - 1];
        Decimal total;
        for (int index = 0; index < 12; ++index) {
            // Rounded before it enters the total, so the row adds up as shown: 1.0004 in each of
            // three months gives 3.000, not 3.001.
            const Decimal held = sums[index].rounded(monthColumns[index].decimals);
            row.set(monthColumns[index], held);
            total += held;
        }
        row.set(yearTotal, total);
        sums = {};
    };
    for (const Row& row : sorted) {
        const Value& value = row.value(key.name);
        // A new key: the previous row must be closed before another is appended, because close()
        // writes to the last row and clears the sums.
        if (spread.empty() || spread[spread.size() - 1].value(code.name) != value) {
            if (!spread.empty())
                close();
            spread.append().set(code, value);
        }
        if (const int at = month(row); at >= 1 && at <= 12)
            sums[at - 1] += row[amount];
    }
    // The last key has no successor to close it.
    if (!spread.empty())
        close();
    return spread;
}

} // namespace qnvex::reports
