#pragma once

#include "platform/report/expression/scope.h"
#include "platform/report/layout/layout.h"
#include "platform/report/pages.h"

#include <QDir>

namespace qnvex::report {

/// What a layout is printed with, besides its rows.
struct Job {
    /// Its variables include those of the house style (`_xtitle`, `_xaddress`, `_xtel`, `_xfax`, `today`) and of the
    /// masks (`cQtydec`, `cPridec`, `cAmodec`).
    Environment environment;
    QStringList criteria;
    bool showPrices = true;
    QDir pictureFolder; // where relative paths start
    bool showCosts = true;
};

/// At least one page. Throws LayoutError for a name that neither the rows nor the job know, before any page is laid
/// out, and Error for a row that cannot be shown when its page is laid out. Rows that are held must outlive the pages;
/// those of a stream are read a part at a time as the pages are laid out.
std::unique_ptr<PageSource> layOutPages(Layout layout, Rows rows, Job job);

/// All the pages at once.
Pages write(const Layout& layout, Rows rows, const Job& job);

} // namespace qnvex::report
