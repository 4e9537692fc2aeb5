/*
 * Builds a fresh query from a view or table definition whenever rows are asked for.
 */
#include "framework/form/source.h"

namespace qnvex {

// The definition is held by reference and must outlive the Source.
Source::Source(const ViewDef& view)
    : builder_([&view](Session&, const ViewArguments& arguments) { return from(view, arguments); }) {}

Source::Source(const TableDef& table) : builder_([&table](Session&, const ViewArguments&) { return from(table); }) {}

Query Source::query(Session& session, const QString& key, const Row* master) const {
    ViewArguments arguments{key, session.user.groups};
    if (master)
        arguments.master = *master;
    return builder_(session, arguments);
}

Query Source::orderedQuery(Session& session, const ColumnDef& column, const QString& key) const {
    const Query rows = query(session, key);
    // An order that the query already has wins; the column is the fallback.
    return rows.order().empty() ? rows.orderBy({column}) : rows;
}

} // namespace qnvex
