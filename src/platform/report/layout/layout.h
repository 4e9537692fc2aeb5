#pragma once

// A layout file after it has been read; docs/layouts.md describes every key.

#include "platform/report/layout/cell.h"

#include <QMarginsF>

#include <functional>

namespace qnvex::report {

using Cells = std::vector<Cell>;

struct GroupLayout {
    Cells by;
    Cells when;
    Cells header;
    Cells footer;
    bool newPage = false;
};

struct ChartLayout {
    Cells type;
    Cells label;
    Cells values;
};

/// Every key that prints or computes holds cells: none when it is absent, several when it is a list. Whatever holds
/// expressions is also read by namesRead(), in names.h.
struct Layout {
    QSizeF paper{210, 297};
    bool mayTurnPaper = true;
    std::optional<QMarginsF> margins;
    double points = 9;
    double rowHeight = 0; // 0: by need
    bool preprinted = false;
    QSizeF label; // not valid unless this is a sheet of labels
    QSizeF labelGap{0, 0};

    Cells fields, where, sort, per;
    /// The figures of the rows and the variables that the report's code works out, each with what it is made of.
    Cells madeOf;
    Cells company, contact, title, subtitle, stamp, header, pageFooter;
    Cells columns, details, lines, total;
    std::vector<GroupLayout> groups;
    Cells totals, footer, signatures;
    Cells items;
    ChartLayout chart;

    bool isDocument() const { return !header.empty(); }
};

/// Gives the text of the layout of that name, or throws Error.
using LayoutSource = std::function<QString(const QString& name)>;

/// Checks the syntax only; names are checked when the layout meets its rows. Throws LayoutError.
Layout readLayout(const QString& name, const QString& text, const LayoutSource& bases);

} // namespace qnvex::report
