#pragma once

// Finds lines and columns again in texts that were placed in millimetres.

#include "platform/report/pages.h"

namespace qnvex::report {

using TextLine = std::vector<const TextItem*>;

/// From top to bottom, each from left to right.
std::vector<TextLine> linesOf(const Page& page);

/// Whether the range is the whole report, and the report flows without its pages.
bool flowsWhole(const PageSource& pages, PageRange range);

/// The chosen pages of a report as one table, without holding them. Page headers and footers are kept only where they
/// say something new, as they do from one slip to the next. A first pass over the pages finds the columns, keeping
/// only their edges and the few ways in which a line's texts lie; the rows then come in a second, each while its page
/// is held, so that no more than two pages are held at once. A whole report that flows is read so without its pages,
/// as the one page without a foot that holds it all (`PageSource::eachStrip`); where it is measured, it is read once,
/// its lines kept in a file of their own for the second pass, as the way each lies and its texts.
class PagedTable {
public:
    struct Cell {
        const TextItem* item;
        int first; // the columns that it covers, from 0
        int last;
    };
    using Row = std::vector<Cell>;
    /// Of a text, for the greatest of each way that a line's texts lie.
    using Measure = std::function<int(const TextItem& item)>;

    /// The first pass. Throws Error when the range holds no page.
    PagedTable(PageSource& pages, PageRange range, Measure measure = {});
    ~PagedTable();

    /// Of the columns, in millimetres.
    const std::vector<double>& widths() const { return widths_; }

    /// Each way in which the texts of a kept line lie, as a row, with the greatest measure of each of its texts.
    void eachShape(const std::function<void(const Row& row, const std::vector<int>& greatest)>& use) const;

    /// The second pass: every row in order. The row lasts until the next.
    void eachRow(const std::function<void(const Row& row)>& use);

    /// A whole report that flows in one pass, for a writer that needs the columns' widths before the rows: the columns
    /// are those of its first strip, their widths handed to `begin`, and then every row to `use`. False, once all were
    /// handed on, where later lines showed other columns: the writer must then begin again from a table made whole.
    static bool inOnePass(PageSource& pages, const std::function<void(const std::vector<double>& widths)>& begin,
                          const std::function<void(const Row& row)>& use);

private:
    struct Shape {
        std::vector<TextItem> items; // where each lies, without its text
        std::vector<int> greatest;
    };

    class Spool;

    PageSource& pages_;
    PageRange range_;
    std::unique_ptr<Spool> spool_; // of a whole report that flows, where it is measured
    std::vector<double> edges_;
    std::vector<double> widths_;
    std::vector<Shape> shapes_;
};

} // namespace qnvex::report
