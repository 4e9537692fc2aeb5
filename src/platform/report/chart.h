#pragma once

#include "platform/report/pages.h"

namespace qnvex::report {

/// The captions of the chart types, for report forms; the first is type 1.
QStringList chartTypeNames();

struct Chart {
    struct Series {
        QString caption;
        std::vector<Decimal> values; // one per label
    };

    int type = 1;
    QStringList labels;
    std::vector<Series> series; // a pie shows the first
};

void drawChart(Page& page, const Chart& chart, const QRectF& box);

} // namespace qnvex::report
