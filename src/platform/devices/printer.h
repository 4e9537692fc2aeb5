#pragma once

#include <QSizeF>

#include <memory>

class QPageLayout;
class QPrinter;

namespace qnvex {

namespace report {
struct Pages;
struct PageRange;
class PageSource;
} // namespace report

/// The current printer with its settings: the system's default until somebody chooses another.
class Printer {
public:
    Printer();
    ~Printer();

    /// For the set-up dialogs. Looking for printers can be slow, so it waits for the first use.
    QPrinter& device();
    /// The paper that is set up, in millimetres as it is read.
    QSizeF paper();
    void setPaper(const QPageLayout& layout);

    /// Throws Error when nothing would come out: no file is named, and the system lists no printer, or not the one
    /// chosen, or cannot reach it, as on a machine without a print system. A run asks this before it does what cannot
    /// be undone; a print asks it first.
    void checkReady();
    /// Prints on the pages' own paper, without a dialog. Throws Error when there is no printer or it refuses.
    /// Takes the pages of the range one at a time; a range without pages is refused with an Error.
    void print(report::PageSource& pages, const report::PageRange& range);
    void print(const report::Pages& pages);

private:
    std::unique_ptr<QPrinter> device_;
};

} // namespace qnvex
