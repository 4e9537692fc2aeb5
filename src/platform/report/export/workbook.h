#pragma once

#include "platform/values/value.h"

#include <map>
#include <memory>
#include <vector>

namespace qnvex::report {

/// A spreadsheet of one sheet, built in memory in any order. Rows and columns count from 0.
struct Workbook {
    enum class Align { natural, left, centre, right };
    enum class Rule { none, thin, medium };

    struct Look {
        QString font; // empty: the sheet's own
        double points = 11;
        bool bold = false;
        bool italic = false;
        Align align = Align::natural;
        bool wrap = false;    // and aligned to the top
        QString numberFormat; // for a number: "#,##0.00"
        Rule left = Rule::none, top = Rule::none, right = Rule::none, bottom = Rule::none;

        friend bool operator==(const Look&, const Look&) = default;
    };

    struct Cell {
        Value value;
        Look look;
    };

    /// Shown as one cell, with the first value that any of them holds.
    struct Merge {
        int row;
        int first;
        int last;
    };

    std::map<std::pair<int, int>, Cell> cells; // by row and column
    std::map<int, double> widths;              // in characters
    std::vector<Merge> merges;
    bool gridLines = true;

    /// Writes an XLSX file. Throws Error.
    void save(const QString& path) const;
};

/// A spreadsheet of one sheet written a row at a time, in order, so that a long one is never held whole: a row is kept
/// only until the next begins.
class SheetWriter {
public:
    /// The file is replaced once saved, and left alone if it is not. Throws Error.
    explicit SheetWriter(const QString& path);
    SheetWriter(const SheetWriter&) = delete;
    ~SheetWriter();

    /// Before the first cell.
    void setWidth(int column, double characters);
    /// In the order of rows, and in a row in the order of columns. A cell that goes on to `last` is shown as one.
    void put(int row, int column, const Workbook::Cell& cell, int last = -1);
    /// Writes the XLSX file. Throws Error.
    void save();

private:
    class Writer;
    std::unique_ptr<Writer> writer_;
    QString path_;
};

/// "#,##0.00" or "0.00"
QString numberFormat(int decimals, bool grouped);

} // namespace qnvex::report
