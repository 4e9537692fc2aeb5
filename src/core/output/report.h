#pragma once

#include "platform/store/work_table.h"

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
};

} // namespace qnvex
