#pragma once

#include "platform/report/pages.h"

class QWidget;

namespace qnvex {

/// The answer of the page-range window: all pages, a range as typed ("1-100", "5-"), or nothing to print.
struct PageScope {
    enum class Kind { all, range, none };

    Kind kind = Kind::none;
    QString range = {}; // trimmed; only for Kind::range

    bool prints() const { return kind != Kind::none; }
    /// The report panel's reading: the numbers before and after the hyphen as typed, 0 for one that is missing, so that
    /// "5-" asks for all pages.
    report::PageRange asTyped() const;
    /// The previewer's reading (rangeOfScope).
    report::PageRange pages() const;
};

/// The page-range window before a print, new each time and starting at all pages. Closing it cancels the print.
PageScope getppage(QWidget* parent);

/// The previewer's reading of a typed range: "3-" is page 3 alone, "-4" begins at page 1, and "9-5" is 5 to 9.
report::PageRange rangeOfScope(const QString& scope);

} // namespace qnvex
