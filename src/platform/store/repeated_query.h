#pragma once

#include "platform/store/query.h"

namespace qnvex {

/// A query asked again and again with other values, as a statement is for one customer after another: made and written
/// once with a mark in the place of each value, and then asked with the values bound where their marks stand, which
/// spares building and writing it each time. Where the values differ from the first ones in what may change the form
/// of the query (their types, which are blank, a number too long for a double), it is made afresh of them.
class RepeatedQuery {
public:
    using Make = std::function<Query(const std::vector<Value>& values)>;

    /// `make` must bind each value as it stands, and not write anything else of it.
    RepeatedQuery(Make make, const std::vector<Value>& first);

    /// As made of these values, for a reading of cells in the order of its shape.
    Sql cellsSql(const std::vector<Value>& values) const;
    /// The same for a reading of rows, with the columns selected as a plain NULL left out, as `Query::sql` leaves
    /// them; `places` gets where each column of the shape stands. `inAnyOrder` asks for the rows of a query that is
    /// sorted as it is read in whatever order the store finds them.
    Sql rowsSql(const std::vector<Value>& values, std::vector<int>& places, bool inAnyOrder = false) const;
    const ShapePtr& shape() const { return shape_; }
    /// As `Query::sortsWhenRead`, and the order that its rows are then put in.
    bool sortsWhenRead() const { return rowsInAnyOrder_.has_value(); }
    const std::vector<SortKey>& order() const { return order_; }

private:
    struct Written {
        Sql sql;
        /// Each parameter that a value stands in, and that value's place.
        std::vector<std::pair<size_t, size_t>> slots;
    };

    /// What in a value may change the form of a query.
    static int formOf(const Value& value);
    bool formsAs(const std::vector<Value>& values) const;
    Written written(const Sql& marked, const std::vector<Value>& marks) const;
    static Sql bound(const Written& written, const std::vector<Value>& values);

    Make make_;
    std::vector<int> forms_;
    ShapePtr shape_;
    Written cells_;
    Written rows_;
    std::optional<Written> rowsInAnyOrder_;
    std::vector<SortKey> order_;
    std::vector<int> places_;
};

} // namespace qnvex
