#include "core/output/gathering.h"

#include "schema/catalogue.h"

namespace qnvex {
namespace {

/// Enough for the first pages and for measuring the columns, few enough to read in a blink and for a part's rows to be
/// made and taken while they are still in the processor's cache: a month read to its last line a day at a time takes a
/// tenth less time than in parts of 5,000 lines.
constexpr int rowsPerPart = 2000;

/// The carried-forward rows in the shape of the live ones. They are the same table's rows under its name, so the
/// program's own columns that the twin keeps too come with them, which a copy from one row to another leaves out.
WorkTable inLiveShape(const ShapePtr& live, WorkTable carried) {
    std::vector<Name> own;
    for (const ColumnDef& column : live->columns())
        if (column.isHidden() && carried.shape()->find(column.name) >= 0)
            own.push_back(column.name);
    if (own.empty() || carried.empty())
        return carried;
    WorkTable rows(live);
    for (const Row& row : carried) {
        Row& kept = rows.append(row);
        for (const Name& name : own)
            kept.setValue(name, row.value(name));
    }
    return rows;
}

/// Whether the criteria take the twin carried forward too, as their tables say.
bool withCarried(const Criteria& criteria, const Query& live, const Query& carriedForward) {
    return criteria.tables(live.table(), carriedForward.table()).size() > 1;
}

} // namespace

bool coversMuchOf(Store& store, const TableDef& lines, const ColumnDef& date, Date begins, Date ends) {
    const auto endOf = [&](bool last) {
        const Query dates = from(lines, date.table).select({date}).where(Term(date) > Date()).orderBy({date}).limit(1);
        Date found;
        store.forEach(last ? dates.reversed() : dates,
                      [&](const Row& row) { found = row.value(date.name).to<Date>(); });
        return found;
    };
    const Date first = endOf(false), last = endOf(true);
    if (first.isEmpty())
        return false;
    const Date start = begins.isEmpty() || begins < first ? first : begins;
    const Date end = ends.isEmpty() || ends > last ? last : ends;
    return start.daysTo(end) * 4 > first.daysTo(last);
}

Condition openingsLeftOut(const ColumnDef& hmark) {
    return Term(hmark) != 1;
}

Condition openingsLeftOut(Store& store, const TableDef& lines, const Name& alias, const ColumnDef& date,
                          const ColumnDef& hmark) {
    // More than these are rather left out by their mark.
    constexpr int most = 1000;
    const std::optional<std::vector<qint64>> ids = store.idsThroughIndex(lines, date, hmark, 1, most);
    if (!ids)
        return openingsLeftOut(hmark);
    if (ids->empty())
        return {};
    return !oneOf(rowId(alias), std::vector<Value>(ids->begin(), ids->end()));
}

WorkTable gatherRows(Store& store, bool history, const Query& live, const Query& carriedForward,
                     const std::vector<ColumnDef>& order, CarriedForward placed,
                     const std::pair<RowStream::Complete, RowStream::Complete>& complete) {
    const std::vector<SortKey> keys(order.begin(), order.end());
    // The store gives each part in order, which an index on the keys may give without sorting.
    const auto read = [&](const Query& query, const RowStream::Complete& completing) {
        WorkTable rows = store.fetch(keys.empty() ? query : query.orderBy(keys));
        if (completing && !rows.empty())
            completing(store, rows);
        return rows;
    };
    Transaction reading(store, Transaction::Mode::read);
    WorkTable rows = read(live, complete.first);
    if (history && placed == CarriedForward::after)
        rows.append(inLiveShape(rows.shape(), read(carriedForward, complete.second)));
    else if (history)
        rows.merge(inLiveShape(rows.shape(), read(carriedForward, complete.second)), keys);
    reading.commit();
    return rows;
}

WorkTable liveAndCarried(Store& store, const TableDef& table, const std::function<Query(Query)>& query,
                         const std::vector<ColumnDef>& order) {
    const TableDef* twin = historyTwin(table);
    const Query live = query(from(table));
    return gatherRows(store, twin != nullptr, live, twin ? query(from(*twin, table.name)) : live, order);
}

std::optional<Row> firstLiveOrCarried(Store& store, const TableDef& table, const Condition& which) {
    if (auto live = store.first(from(table).where(which)))
        return live;
    const TableDef* twin = historyTwin(table);
    if (auto carried = twin ? store.first(from(*twin, table.name).where(which)) : std::nullopt)
        return Row(table).copyFrom(*carried);
    return std::nullopt;
}

WorkTable gatherRows(Store& store, const Criteria& criteria, const Query& live, const Query& carriedForward,
                     const std::vector<ColumnDef>& order, const std::vector<ColumnDef>& needs, CarriedForward placed,
                     const std::pair<RowStream::Complete, RowStream::Complete>& complete) {
    std::vector<ColumnDef> wanted = order;
    wanted.insert(wanted.end(), needs.begin(), needs.end());
    return gatherRows(store, withCarried(criteria, live, carriedForward), criteria.narrowed(live, wanted),
                      criteria.narrowed(carriedForward, wanted), order, placed, complete);
}

std::shared_ptr<RowStream> streamRows(Store& store, const Criteria& criteria, const Query& live,
                                      const Query& carriedForward, const std::vector<ColumnDef>& order,
                                      const std::vector<ColumnDef>& needs, const std::vector<ColumnDef>& wholeBy,
                                      const RowStream::Finish& finish,
                                      const std::pair<RowStream::Complete, RowStream::Complete>& complete) {
    std::vector<ColumnDef> wanted = order;
    wanted.insert(wanted.end(), needs.begin(), needs.end());
    wanted.insert(wanted.end(), wholeBy.begin(), wholeBy.end());
    const std::vector<SortKey> keys(order.begin(), order.end());
    const Query ordered = criteria.narrowed(live, wanted).orderBy(keys);
    if (!withCarried(criteria, live, carriedForward))
        return streamOf(store, ordered, rowsPerPart, wholeBy, finish, complete.first);
    return merged(store, ordered, criteria.narrowed(carriedForward, wanted).orderBy(keys), keys, rowsPerPart, wholeBy,
                  finish, complete);
}

std::shared_ptr<RowStream> streamRows(Store& store, const Criteria& criteria, const Query& rows,
                                      const std::vector<ColumnDef>& order, const std::vector<ColumnDef>& needs) {
    std::vector<ColumnDef> wanted = order;
    wanted.insert(wanted.end(), needs.begin(), needs.end());
    return streamOf(store, criteria.narrowed(rows, wanted).orderBy({order.begin(), order.end()}), rowsPerPart);
}

} // namespace qnvex
