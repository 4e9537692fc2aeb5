#pragma once

#include "core/session/session.h"

namespace qnvex {

/// Where a form's rows come from: a view, a table, or a function that builds the query.
class Source {
public:
    using Builder = std::function<Query(Session&, const ViewArguments&)>;

    Source() = default;
    Source(const ViewDef& view);
    Source(const TableDef& table);
    template <std::invocable<Session&, const ViewArguments&> F>
    Source(F builder) : builder_(builder) {}

    bool isSet() const { return bool(builder_); }
    /// The query as the logged-in user may see it.
    Query query(Session& session, const QString& key = {}, const Row* master = nullptr) const;
    /// The same, ordered by `column` unless it brings an order of its own.
    Query orderedQuery(Session& session, const ColumnDef& column, const QString& key = {}) const;

private:
    Builder builder_;
};

} // namespace qnvex
