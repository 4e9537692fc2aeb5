#pragma once

// Finds lines and columns again in texts that were placed in millimetres.

#include "platform/report/pages.h"

namespace qnvex::report {

using TextLine = std::vector<const TextItem*>;

/// From top to bottom, each from left to right.
std::vector<TextLine> linesOf(const Page& page);

/// A whole report as one table. It points into the pages that it was made from.
struct Table {
    struct Cell {
        const TextItem* item;
        int first; // the columns that it covers, from 0
        int last;
    };

    std::vector<double> widths; // millimetres
    std::vector<std::vector<Cell>> rows;
};

/// Page headers and footers are kept only where they say something new, as they do from one slip to the next.
Table tableOf(const Pages& pages);

} // namespace qnvex::report
