#pragma once

#include "platform/report/run.h"

namespace qnvex::report {

/// What one line of a list says, before anything is measured.
struct Line {
    Band band;                // groupHeader, detail, groupFooter or summary
    QString label;            // of a header or a total; under a detail line, its `below` columns
    std::vector<Shown> cells; // one per column, or none
    int level = 0;            // of the group, 0 being the outermost
    bool startsPage = false;
    bool isTotal = false; // the label stands beside the cells
    /// The texts and dates that `once` left out, by column: the first line on a page shows them again.
    std::vector<std::pair<size_t, Shown>> leftOut;

    Line withWhatWasLeftOut() const {
        Line whole = *this;
        for (const auto& [index, shown] : leftOut)
            whole.cells[index] = shown;
        return whole;
    }
};

/// The lines of a list, or of one document among several.
struct Listing {
    Place place;
    std::vector<Line> lines;
};

struct Listings {
    std::vector<const Cell*> columns;
    std::vector<Listing> documents; // at least one
};

/// Groups the rows, and adds up subtotals and totals from the rounded numbers that are printed.
Listings list(Run& run);

} // namespace qnvex::report
