#pragma once

#include "platform/report/listing.h"

namespace qnvex::report {

/// The room at each side of a cell.
constexpr double paddingEms = 0.5;

/// The paper as it is turned, and the part of it that is printed on.
struct Sheet {
    QSizeF paper;
    QRectF area;
};

/// The columns of a list. From what they hold it chooses their widths, the type size and the way the paper is turned.
class Grid {
public:
    /// Measures the lines given. Where they are the first of more, `growth` says how many times as many rows there
    /// are in all: the sums are given room for that much more.
    Grid(Run& run, const std::vector<const Cell*>& columns, const std::vector<const Line*>& lines, int growth = 1);

    const Sheet& sheet() const { return sheet_; }
    Block headings(const Place& place);
    Block draw(const Line& line) { return draw(line, true); }
    /// Its height alone, as drawn, for counting the pages.
    Block measure(const Line& line) { return draw(line, false); }

private:
    struct Column {
        const Cell* cell;
        double perPoint = 0;      // the width of the widest text, per point of type size
        double rigidPerPoint = 0; // the same for what may not wrap
        double fixedWidth = 0;
        bool holdsNumbers = false;
        double left = 0;
        double width = 0;

        /// With padding, when texts wrap at that many ems.
        double need(double points, double ems) const;
    };

    void measure(const std::vector<const Cell*>& cells, const std::vector<const Line*>& lines, int growth);
    double need(double points, double ems) const;
    void choosePaperAndType();
    void shareOutWidth();
    QRectF boxOf(const Column& column, double top) const;
    // Without a page, or where a block is not drawn, only the heights are measured.
    Block draw(const Line& line, bool draws);
    double drawCells(Page* page, const Line& line, double top);
    Block drawDetail(const Line& line, bool draws);
    Block drawTotal(const Line& line, bool draws);

    Run& run_;
    std::vector<Column> columns_;
    Sheet sheet_;
    double points_;
};

} // namespace qnvex::report
