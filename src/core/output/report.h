#pragma once

#include "platform/store/row_stream.h"

#include <QSizeF>

#include <map>

namespace qnvex {

/// What a report's query hands to its layout.
struct Report {
    QString layout; // a bare name in rpt/
    WorkTable rows;
    std::map<QString, Value> variables = {}; // names are matched without regard to case
    QStringList criteria = {};               // printed under the title: "日期: 113.03.01 至 113.03.31"
    bool showPrices = true;                  // false: the layout's prices and amounts are left out
    std::optional<QSizeF> paper = {};        // millimetres, in place of the layout's
    /// Arrays that the report's export program sees, counted from 1 like the columns of its engine.
    std::map<QString, std::vector<Value>> arrays = {};
    /// In place of `rows`, for a list that may be long: its rows are read a part at a time as its pages are laid out.
    std::shared_ptr<RowStream> stream = {};

    bool isEmpty() const { return stream ? stream->count() == 0 : rows.empty(); }
    ShapePtr shape() const { return stream ? stream->shape() : rows.shape(); }
    /// The same with every row in `rows`, for what takes them all at once.
    Report held() const;
};

} // namespace qnvex
